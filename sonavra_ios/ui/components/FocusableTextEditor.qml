import QtQuick
import QtQuick.Templates as T
import Sonavra.Components

// A multi-line editor on a rounded filled background that takes all the height it is given;
// a tap anywhere on the background focuses it, and the placeholder over the first line shows
// only while the text is empty and the editor unfocused.
FocusScope {
    id: root

    property string placeholder
    property string text
    property bool isDisabled: false
    property color placeholderColor: Theme.labelTertiary
    property color backgroundColor: Theme.fillTertiary
    property color textColor: Theme.labelPrimary
    property real cornerRadius: 26
    property real horizontalPadding: 16
    property real verticalPadding: 16
    readonly property alias isFocused: editor.activeFocus

    signal textEdited(string text)

    function focusEditor() {
        editor.forceActiveFocus()
    }

    enabled: !isDisabled
    implicitWidth: 300
    implicitHeight: 200

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.backgroundColor
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.leftMargin: root.horizontalPadding
        anchors.rightMargin: root.horizontalPadding
        anchors.topMargin: root.verticalPadding
        anchors.bottomMargin: root.verticalPadding
        contentWidth: width
        contentHeight: editor.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // Scrolls just enough to show the caret's line.
        function ensureVisible(r) {
            if (contentY > r.y)
                contentY = r.y
            else if (contentY + height < r.y + r.height)
                contentY = r.y + r.height - height
        }

        T.TextArea {
            id: editor
            objectName: "editor"
            width: flick.width
            // At least the card's height, so a tap below the last line still lands in the text.
            height: Math.max(contentHeight, flick.height)
            padding: 0
            wrapMode: TextEdit.Wrap
            text: root.text
            color: root.textColor
            selectionColor: Theme.accentBlue
            selectedTextColor: Theme.pureWhite
            font.pixelSize: Theme.body
            onTextChanged: if (text !== root.text) root.textEdited(text)
            onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
        }
    }

    Text {
        objectName: "editorPlaceholder"
        x: root.horizontalPadding
        y: root.verticalPadding
        width: root.width - 2 * root.horizontalPadding
        visible: editor.text === "" && !editor.activeFocus
        text: root.placeholder
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.body
        color: root.placeholderColor
    }

    MouseArea {
        objectName: "editorTapArea"
        anchors.fill: parent
        visible: !editor.activeFocus
        onClicked: root.focusEditor()
    }
}
