import QtQuick
import Sonavra.Components
import Sonavra.History

// A long read-only transcript that sizes itself to its text at the given width and can be
// selected in part. Its edit menu (right click or a long press) offers only Copy, Select All
// and Share; Share copies the selection too, as the desktop has no share sheet.
TextEdit {
    id: root
    objectName: "selectableText"

    readonly property string selection: selectedText

    function copySelection() {
        HistoryText.copy(selectedText.length > 0 ? selectedText : text)
    }

    readOnly: true
    selectByMouse: true
    persistentSelection: true
    wrapMode: TextEdit.Wrap
    font.pixelSize: Theme.body
    textFormat: TextEdit.PlainText
    selectionColor: Qt.alpha(Theme.accentBlue, 0.35)
    selectedTextColor: Theme.labelPrimary

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: editMenu.open()
    }
    TapHandler {
        acceptedDevices: PointerDevice.TouchScreen
        onLongPressed: editMenu.open()
    }

    Rectangle {
        id: editMenu
        objectName: "editMenu"
        function open() { visible = true }
        visible: false
        z: 10
        y: -height - 4
        width: menuRow.implicitWidth
        height: 40
        radius: 10
        color: Theme.surfaceCard
        border.color: Theme.separatorLine
        Row {
            id: menuRow
            anchors.fill: parent
            Repeater {
                model: [{ id: "copy", title: qsTr("Copy") }, { id: "selectAll", title: qsTr("Select All") }, { id: "share", title: qsTr("Share") }]
                Item {
                    id: entry
                    required property var modelData
                    objectName: "editMenu_" + modelData.id
                    width: label.implicitWidth + 28
                    height: 40
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: entry.modelData.title
                        color: Theme.labelPrimary
                        font.pixelSize: Theme.subheadline
                    }
                    TapHandler {
                        onTapped: {
                            if (entry.modelData.id === "selectAll") {
                                root.selectAll()
                                return
                            }
                            root.copySelection()
                            editMenu.visible = false
                        }
                    }
                }
            }
        }
    }
    onSelectedTextChanged: if (selectedText.length === 0) editMenu.visible = false
}
