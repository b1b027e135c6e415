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
        contentHeight: editor.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        T.TextArea {
            id: editor
            objectName: "editor"
            width: flick.width
            padding: 0
            wrapMode: TextEdit.Wrap
            text: root.text
            color: root.textColor
            selectionColor: Theme.accentBlue
            selectedTextColor: Theme.pureWhite
            font.pixelSize: Theme.body
            onTextChanged: if (text !== root.text) root.textEdited(text)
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
