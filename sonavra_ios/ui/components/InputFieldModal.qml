import QtQuick
import Sonavra.Components
import QtQuick.Layouts

// A one-field form card: a title, an optional message, a boxed field and its buttons (declared
// as children, secondary first). The last button is the primary one and stays disabled while
// the field is empty. Every button empties the field after its own action, so a form opened
// again starts empty. The field takes the focus when the card appears.
ColumnLayout {
    id: root

    enum Config { Plain, Name, Multiline }

    property string title
    property string message: ""
    property string fieldPlaceholder
    property string fieldText
    property int fieldConfig: InputFieldModal.Plain
    default property alias buttons: buttonRow.data
    readonly property alias field: field

    // The user typed (or a button emptied the field): the owner keeps `fieldText`.
    signal fieldTextEdited(string text)

    spacing: 16

    function clearField() {
        fieldText = ""
        fieldTextEdited("")
    }

    Text {
        objectName: "inputTitle"
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        text: root.title
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.body
        font.weight: Font.DemiBold
        color: Theme.labelPrimary
    }
    Text {
        objectName: "inputMessage"
        visible: root.message !== ""
        Layout.fillWidth: true
        Layout.bottomMargin: 6
        text: root.message
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.body
        color: Theme.labelPrimary
    }

    FocusableTextField {
        id: field
        objectName: "inputField"
        Layout.fillWidth: true
        placeholder: root.fieldPlaceholder
        text: root.fieldText
        vertical: root.fieldConfig === InputFieldModal.Multiline
        lineLimit: root.fieldConfig === InputFieldModal.Multiline ? 4 : 1
        reservesSpace: true
        inputMethodHints: root.fieldConfig === InputFieldModal.Plain ? Qt.ImhNoAutoUppercase
                          : root.fieldConfig === InputFieldModal.Multiline ? Qt.ImhMultiLine : Qt.ImhNone
        onTextEdited: (text) => {
            root.fieldText = text
            root.fieldTextEdited(text)
        }
    }

    RowLayout {
        id: buttonRow
        objectName: "inputButtons"
        Layout.fillWidth: true
        spacing: 10
    }

    function wireButtons() {
        const buttons = buttonRow.children
        for (let i = 0; i < buttons.length; ++i) {
            const button = buttons[i]
            if (button.isModalButton !== true)
                continue
            button.aboutToDismiss.connect(root.clearField)
            if (i === buttons.length - 1)
                button.enabled = Qt.binding(() => root.fieldText !== "")
        }
    }

    Component.onCompleted: {
        wireButtons()
        field.focusField()
    }
}
