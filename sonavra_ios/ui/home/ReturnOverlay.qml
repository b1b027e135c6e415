import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Home

// Covers the home screen while the app sends the user back to the keyboard: chevrons lit by a
// wave running left while it switches back by itself, a waving hand when the user has to swipe.
Rectangle {
    id: overlay
    objectName: "returnOverlay"

    property int returnState: ReturnState.Automatic
    property bool dismissTapped: false
    readonly property bool automatic: returnState === ReturnState.Automatic
    property real chevronPhase: 0

    color: Qt.rgba(Theme.surfaceBase.r, Theme.surfaceBase.g, Theme.surfaceBase.b, 0.9)

    // The lit chevron's opacity for chevron i at lit position p.
    function chevronOpacity(i, p) {
        return 0.2 + 0.8 * Math.max(0, 1 - Math.abs(i - p) / 1.6)
    }

    Timer {
        interval: 16
        repeat: true
        running: overlay.visible && overlay.automatic
        triggeredOnStart: true
        onTriggered: {
            const t = Date.now() / 1000 - 978307200
            overlay.chevronPhase = (t / 1.6) % 1
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 28

        Item {
            width: 240
            height: 240
            anchors.horizontalCenter: parent.horizontalCenter

            Row {
                objectName: "returnChevrons"
                visible: overlay.automatic
                anchors.centerIn: parent
                spacing: -4
                Repeater {
                    model: 3
                    SymbolIcon {
                        required property int index
                        width: 48
                        height: 48
                        name: "chevron.left"
                        color: Theme.labelPrimary
                        pointSize: 48
                        opacity: overlay.chevronOpacity(index, 3.6 - 5.2 * overlay.chevronPhase)
                    }
                }
            }

            Item {
                objectName: "returnHand"
                visible: !overlay.automatic
                anchors.centerIn: parent
                width: 100
                height: 220
                Rectangle {
                    width: 100
                    height: 180
                    radius: 16
                    color: "transparent"
                    border.width: 4
                    border.color: Qt.rgba(Theme.labelTertiary.r, Theme.labelTertiary.g, Theme.labelTertiary.b, Theme.labelTertiary.a * 0.5)
                    Rectangle {
                        width: 40
                        height: 4
                        radius: 2
                        color: Theme.labelTertiary
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 9
                    }
                }
                SymbolIcon {
                    id: hand
                    x: 23 + 6
                    y: 180 - 14
                    width: 54
                    height: 54
                    name: "hand.point.up.fill"
                    color: Theme.labelSecondary
                    pointSize: 54
                    SequentialAnimation on rotation {
                        running: !overlay.automatic && overlay.visible && Theme.motion > 0
                        loops: Animation.Infinite
                        NumberAnimation { from: 15; to: -30; duration: 300; easing.type: Easing.OutBack }
                        NumberAnimation { to: 15; duration: 300; easing.type: Easing.OutBack }
                    }
                }
            }
        }

        Column {
            spacing: 12
            anchors.horizontalCenter: parent.horizontalCenter
            Text {
                objectName: "returnTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.StyledText
                text: overlay.automatic ? qsTr("Sonavra is on")
                    : qsTr("Sonavra is %1 %2").arg("<font color=\"" + Theme.accentOrange + "\">●</font>")
                                               .arg("<font color=\"" + Theme.accentOrange + "\"><b>" + qsTr("on") + "</b></font>")
                color: Theme.labelPrimary
                font.pixelSize: Theme.headline
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "returnSubtitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: overlay.automatic ? qsTr("Taking you back...") : qsTr("Swipe to return to the keyboard")
                color: Theme.labelSecondary
                font.pixelSize: Theme.headline
            }
        }
    }

    TapHandler {
        onTapped: {
            overlay.dismissTapped = !overlay.dismissTapped
            AppController.dismissReturnState()
        }
    }
    HapticFeedback {
        haptic: Haptics.Tap
        trigger: overlay.dismissTapped
    }
}
