import QtQuick
import Sonavra.Tutorials

// A text field of another app with the edit menu the dictated text is pasted from. It keeps
// nothing itself: the Learn cards set its inputs from their steps.
CardFrame {
    id: root

    property string text
    property bool pasteIsHighlighted: false
    property bool isInserted: false
    property int tapStep: MockTapIndicator.Idle

    topInset: 0

    Column {
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 12

        Row {
            objectName: "pasteField"
            x: 36
            width: parent.width - 36 - 16
            spacing: 2
            Text {
                objectName: "pastedText"
                visible: root.isInserted
                width: Math.min(implicitWidth, parent.width - 5)
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 17
                color: TutorialColors.label(root.dark)
            }
            MockCursor { objectName: "pasteCursor"; dark: root.dark }
        }
        MockPasteContextMenu {
            objectName: "pasteMenu"
            x: 10
            width: parent.width - 20
            dark: root.dark
            pasteIsHighlighted: root.pasteIsHighlighted
            tapStep: root.tapStep
            items: ["Paste", "Delete", "Select", "Select All"]
            opacity: root.isInserted ? 0 : 1
        }
        Item { width: 1; height: 8 - 12 }
    }
}
