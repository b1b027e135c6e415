import QtQuick
import Sonavra.Components
import Sonavra.Home

// The live transcript: the animator's body drawn as styled text. Inputs given before the
// view has finished loading wait in the page and are shown once it is ready.
Item {
    id: view
    objectName: "realtimeTextView"

    property string htmlBody
    property real audioLevel: 0
    property bool isShimmering: false
    property bool isFinalized: false
    readonly property real contentHeight: text.contentHeight
    readonly property alias page: page

    implicitHeight: Math.max(text.contentHeight, 44)

    function sendInputs() {
        page.send(htmlBody, audioLevel, isShimmering, isFinalized)
    }

    onHtmlBodyChanged: sendInputs()
    onAudioLevelChanged: sendInputs()
    onIsShimmeringChanged: sendInputs()
    onIsFinalizedChanged: sendInputs()

    RealtimeTextPage {
        id: page
        textColor: Theme.labelPrimary
        dark: Theme.dark
        revealAll: Theme.motion === 0
    }

    Text {
        id: text
        objectName: "realtimeText"
        width: parent.width
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        lineHeight: 1.25
        font.pixelSize: 22
        text: page.richText
    }

    // The page's own clock: reveals, the blinking bar, the shimmer.
    Timer {
        interval: 33
        repeat: true
        running: view.visible && page.ready
        onTriggered: page.advance(interval / 1000)
    }

    Component.onCompleted: {
        sendInputs()
        page.markReady()
    }
}
