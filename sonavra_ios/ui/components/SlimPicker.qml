import QtQuick
import QtQuick.Controls.Basic as Basic
import Sonavra.Components

// A one-line choice: an optional title on the leading side and a pull-down menu button on the
// trailing side, no taller than a text row. `options` is a list of {value, label} (or plain
// strings); choosing writes the entry's value into `selection` and emits `selected`.
Item {
    id: root

    property string title: ""
    property var options: []
    property var selection
    readonly property string selectionLabel: labelOf(selection)

    signal selected(var value)

    function valueOf(option) {
        return option !== null && typeof option === "object" ? option.value : option
    }
    function labelOf(value) {
        for (let i = 0; i < options.length; ++i) {
            const option = options[i]
            if (valueOf(option) === value)
                return option !== null && typeof option === "object" ? option.label : String(option)
        }
        return ""
    }
    function choose(value) {
        selection = value
        selected(value)
    }

    implicitHeight: Math.max(titleText.implicitHeight, menuButton.implicitHeight - 16)
    implicitWidth: (title !== "" ? titleText.implicitWidth + 8 : 0) + menuButton.implicitWidth

    Text {
        id: titleText
        objectName: "pickerTitle"
        visible: root.title !== ""
        anchors.left: parent.left
        anchors.right: menuButton.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        elide: Text.ElideRight
        font.pixelSize: Theme.body
        color: Theme.labelPrimary
    }

    HapticButton {
        id: menuButton
        objectName: "pickerButton"
        haptic: Haptics.Select
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width)
        implicitHeight: Theme.body * 1.3 + 16
        contentItem: ButtonLabel {
            text: root.selectionLabel
            symbol: "chevron.up.chevron.down"
            color: Theme.labelSecondary
            font.pixelSize: Theme.body
        }
        onClicked: popupMenu.popup(menuButton, 0, menuButton.height)
    }

    // Not named `menu`: inside a menu item that name is the item's own menu property.
    PullDownMenu {
        id: popupMenu
        objectName: "pickerMenu"
        Repeater {
            model: root.options
            Basic.MenuItem {
                required property var modelData
                required property int index
                objectName: "pickerOption_" + index
                text: root.labelOf(root.valueOf(modelData))
                checkable: true
                checked: root.valueOf(modelData) === root.selection
                // A choice closes the menu, so it never covers what the choice brings up below.
                onTriggered: {
                    checked = Qt.binding(() => root.valueOf(modelData) === root.selection)
                    popupMenu.close()
                    root.choose(root.valueOf(modelData))
                }
            }
        }
    }
}
