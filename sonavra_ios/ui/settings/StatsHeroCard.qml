import QtQuick
import QtQuick.Window
import Sonavra.Components
import Sonavra.Settings

// The head of the statistics screen: the artwork with rounded corners and a Share button that
// renders the same artwork, square and with the brand mark, into a PNG and shares it.
Item {
    id: root
    objectName: "statsHeroCard"

    property var summary: ({ rawWords: 0, totalDuration: 0 })
    property string mode: ""
    property date time: new Date()
    // The PNG of the last share, and why the last one failed ("" when it did not).
    property var lastShareImage: null
    property string shareError: ""
    signal shareFinished(bool ok)

    readonly property bool daylight: time.getHours() >= 8 && time.getHours() <= 17

    implicitWidth: 370
    implicitHeight: width * 463 / 370

    StatsHeroArtwork {
        anchors.fill: parent
        summary: root.summary
        mode: root.mode
        time: root.time
        cornerRadius: 26
        showsWatermark: false
    }

    HapticButton {
        id: shareButton
        objectName: "shareButton"
        haptic: Haptics.Action
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        topPadding: 16
        bottomPadding: 16
        background: GlassOrFallback {
            radius: height / 2
            fallback: Qt.rgba(1, 1, 1, 0.12)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.30)
        }
        contentItem: Text {
            objectName: "shareLabel"
            text: qsTr("Share")
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.headline
            font.weight: Font.DemiBold
            color: root.daylight ? Qt.rgba(0, 0, 0, 0.72) : Theme.pureWhite
        }
        onClicked: root.share()
    }

    Component {
        id: shareArtwork
        StatsHeroArtwork {
            cornerRadius: 0
            showsWatermark: true
        }
    }

    // Renders the share image just above the visible window and removes it again afterwards.
    function share() {
        const window = root.Window.window
        const art = window ? shareArtwork.createObject(window.contentItem, {
            x: 0, y: -463, width: 370, height: 463,
            summary: root.summary, mode: root.mode, time: root.time, enabled: false
        }) : null
        if (!art) {
            finishShare(null, "renderFailed")
            return
        }
        StatsShare.render(art).then(result => {
            art.destroy()
            if (result.ok && StatsShare.share(result.value))
                finishShare(result.value, "")
            else
                finishShare(null, result.ok ? "renderFailed" : result.error)
        })
    }
    function finishShare(png, error) {
        lastShareImage = png
        shareError = error
        shareFinished(error === "")
    }
}
