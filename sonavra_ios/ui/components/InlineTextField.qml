import QtQuick
import Sonavra.Components

// A borderless field for renaming in place, as wide as its text. It edits a copy and hands
// the value back through `committed` only on return (then `submitted`), on losing the focus,
// or when disabled; a blank edit keeps the previous value.
Item {
    id: root

    property string text
    property color color: Theme.labelPrimary
    property real fontSize: Theme.body
    readonly property alias isFocused: input.activeFocus

    signal committed(string value)
    signal submitted()

    function focusField() {
        input.forceActiveFocus()
    }

    implicitWidth: Math.max(input.implicitWidth, 4)
    implicitHeight: input.implicitHeight

    InlineEdit {
        id: edit
        text: root.text
        onCommitted: (value) => root.committed(value)
    }

    TextInput {
        id: input
        objectName: "inlineEditor"
        anchors.fill: parent
        text: edit.editingText
        color: root.color
        selectionColor: Theme.accentBlue
        selectedTextColor: Theme.pureWhite
        font.pixelSize: root.fontSize
        selectByMouse: true
        onTextEdited: edit.editingText = text
        onAccepted: {
            edit.commit()
            root.submitted()
        }
        onActiveFocusChanged: if (!activeFocus) edit.commit()
    }

    onEnabledChanged: if (!enabled) edit.commit()
}
