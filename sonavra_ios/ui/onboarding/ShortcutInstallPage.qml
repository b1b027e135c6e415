import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Tutorials

// Adding the toggle shortcut: the desktop binds a key to the program's intent command, which
// the page shows exactly and copies on request.
Item {
    id: root

    property bool hasCopied: false

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Text {
            objectName: "shortcutTitle"
            Layout.fillWidth: true
            text: qsTr("Bind a keyboard shortcut of your desktop to this command")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelPrimary
            font.pixelSize: Theme.title2
            font.weight: Font.DemiBold
        }
        TutorialCardShortcutAdd {
            Layout.fillWidth: true
            Layout.fillHeight: true
            isAnimating: true
        }
        ShortcutCommand {
            id: command
            Layout.fillWidth: true
        }
        Text {
            objectName: "shortcutHint"
            Layout.fillWidth: true
            text: qsTr("Open your desktop's keyboard settings, add a custom shortcut with this command and press the keys you want for it.")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelSecondary
            font.pixelSize: Theme.footnote
        }
        Unibutton {
            objectName: "pageButton"
            Layout.fillWidth: true
            label: root.hasCopied ? qsTr("Next") : qsTr("Copy Command")
            kind: root.hasCopied ? Unibutton.Secondary : Unibutton.Primary
            hasAction: !root.hasCopied
            onTriggered: {
                command.copy()
                root.hasCopied = true
            }
        }
    }
}
