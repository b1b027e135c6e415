import QtQuick
import QtQuick.Controls.Basic as Basic
import Sonavra.Components

// A settings row with a title and, on the trailing side, a label that opens a pull-down menu:
// an optional pinned item, sections with optional headers, then the "all" entry. The owner
// keeps the choice: the item whose id is `selectedId` is marked, `selected(item)` reports a
// new choice (choosing the marked item again reports nothing), `allChosen()` the last entry.
// Items are objects; `idKey` and `nameKey` name their identifier and display name.
Item {
    id: root

    property string title
    property var pinned: null
    // [{ title: "Suggested" (or ""), items: [...] }, …]
    property var sections: []
    property string idKey: "id"
    property string nameKey: "name"
    property var selectedId: null
    property string allLabel
    default property alias label: labelHolder.data

    signal selected(var item)
    signal allChosen()

    function isMarked(item) {
        return selectedId !== null && selectedId !== undefined && item[idKey] === selectedId
    }
    function choose(item) {
        if (!isMarked(item))
            selected(item)
    }
    function open() {
        popupMenu.popup(labelHolder, 0, labelHolder.height)
    }

    implicitHeight: Math.max(titleText.implicitHeight, labelHolder.childrenRect.height)
    implicitWidth: titleText.implicitWidth + 8 + labelHolder.childrenRect.width

    Text {
        id: titleText
        objectName: "pickerMenuTitle"
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font.pixelSize: Theme.body
        color: Theme.labelPrimary
    }

    Item {
        id: labelHolder
        objectName: "pickerMenuLabel"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
    // Beside the label, not in it: filling the label it would hold the label's size at its
    // widest, so a label that narrows would stand off its place.
    MouseArea {
        anchors.fill: labelHolder
        z: 1
        onClicked: root.open()
    }

    // Beside the label, not in it: the label's size follows its children.
    KeyFocus {
        anchors.fill: labelHolder
        anchors.margins: -4
        onActivated: root.open()
    }

    // Not named `menu`: inside a menu item that name is the item's own (empty) menu property.
    PullDownMenu {
        id: popupMenu
        objectName: "pickerMenuPopup"

        Basic.MenuItem {
            visible: root.pinned !== null
            height: visible ? implicitHeight : 0
            text: root.pinned ? root.pinned[root.nameKey] : ""
            checkable: true
            checked: root.pinned !== null && root.isMarked(root.pinned)
            objectName: "pickerMenuPinned"
            // A choice closes the menu, so it never covers what the choice brings up below.
            onTriggered: {
                checked = Qt.binding(() => root.pinned !== null && root.isMarked(root.pinned))
                popupMenu.close()
                root.choose(root.pinned)
            }
        }
        Basic.MenuSeparator {
            visible: root.pinned !== null
            height: visible ? implicitHeight : 0
        }
        Repeater {
            model: root.sections
            Column {
                id: section
                required property var modelData
                width: popupMenu.width
                Basic.MenuItem {
                    visible: section.modelData.title !== undefined && section.modelData.title !== ""
                    height: visible ? implicitHeight : 0
                    width: parent.width
                    enabled: false
                    text: section.modelData.title || ""
                }
                Repeater {
                    model: section.modelData.items
                    Basic.MenuItem {
                        required property var modelData
                        width: section.width
                        text: modelData[root.nameKey]
                        checkable: true
                        checked: root.isMarked(modelData)
                        objectName: "pickerMenuItem_" + modelData[root.idKey]
                        onTriggered: {
                            checked = Qt.binding(() => root.isMarked(modelData))
                            popupMenu.close()
                            root.choose(modelData)
                        }
                    }
                }
            }
        }
        Basic.MenuSeparator {}
        Basic.MenuItem {
            objectName: "pickerMenuAll"
            text: root.allLabel
            onTriggered: {
                popupMenu.close()
                root.allChosen()
            }
        }
    }
}
