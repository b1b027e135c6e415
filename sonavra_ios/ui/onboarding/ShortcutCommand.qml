import QtQuick
import Sonavra.Components
import Sonavra.Onboarding

// The program's intent command, shown exactly and selectable, for the user to bind to a key of
// their desktop; `copy()` puts it on the clipboard.
Rectangle {
    id: root

    readonly property string command: IntentCommand.toggleRecording
    property int fontSize: Theme.callout

    function copy() {
        commandText.selectAll()
        commandText.copy()
        commandText.deselect()
    }

    implicitHeight: commandText.implicitHeight + 24
    radius: 12
    color: Theme.surfaceCard

    TextEdit {
        id: commandText
        objectName: "shortcutCommand"
        anchors.centerIn: parent
        text: root.command
        readOnly: true
        selectByMouse: true
        color: Theme.labelPrimary
        font.family: "monospace"
        // One line, smaller where the box is too narrow: a command broken at its hyphens
        // reads as two.
        font.pixelSize: Math.max(9, Math.min(root.fontSize, Math.floor(root.fontSize * (root.width - 24) / natural.advanceWidth)))
    }

    TextMetrics {
        id: natural
        font.family: "monospace"
        font.pixelSize: root.fontSize
        text: root.command
    }
}
