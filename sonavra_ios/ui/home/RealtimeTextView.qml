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

    // The same text laid out again, unseen, to find where the room kept for the cursor begins.
    TextEdit {
        id: measure
        width: text.width
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        font: text.font
        text: page.richText
        readOnly: true
        activeFocusOnPress: false
        opacity: 0
        enabled: false
        // Read again whenever the text or its layout changes.
        readonly property rect room: page.cursorBars.length > 0 && width > 0 && contentHeight > 0
            ? positionToRectangle(Math.max(0, length - page.cursorRoomLength)) : Qt.rect(0, 0, 0, 0)
        // The shown text spaces its lines by `lineHeight`; this one does not.
        readonly property int roomLine: room.height > 0 ? Math.round(room.y / room.height) : 0
    }

    // The level cursor: three narrow rounded bars after the text that follow the voice.
    Row {
        objectName: "waveformCursor"
        visible: page.cursorBars.length > 0
        x: measure.room.x + 6
        y: measure.roomLine * measure.room.height * text.lineHeight + (measure.room.height - height) / 2
        height: 14
        spacing: 2
        Repeater {
            model: page.cursorBars
            Rectangle {
                objectName: "cursorBar"
                required property real modelData
                anchors.verticalCenter: parent.verticalCenter
                width: 2
                height: modelData
                radius: 1
                color: Qt.alpha(Theme.labelPrimary, 0.8)
                Behavior on height { NumberAnimation { duration: 80 * Theme.motion; easing.type: Easing.OutQuad } }
            }
        }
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
