import QtQuick
import Sonavra.Components

// A borderless field for renaming in place, as wide as its text. It edits a copy and hands
// the value back through `committed` only on return (then `submitted`), on losing the focus,
// or when disabled; a blank edit keeps the previous value. Past `maximumWidth` the text scrolls
// inside the field, which keeps the cursor in view.
Item {
    id: root

    property string text
    property color color: Theme.labelPrimary
    property real fontSize: Theme.body
    property real maximumWidth: Infinity
    readonly property alias isFocused: input.activeFocus

    signal committed(string value)
    signal submitted()

    function focusField() {
        input.forceActiveFocus()
    }

    implicitWidth: Math.min(Math.max(input.implicitWidth, 4), maximumWidth)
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
        clip: true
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
