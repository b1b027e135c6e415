import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Home

// The mode selector's panel: every mode with its icon, name and a check on the active one,
// scrolling past ten rows, then "Manage modes". It reports taps and long presses only.
Rectangle {
    id: menu
    objectName: "modeMenu"

    property string selectedKey
    property var options: ModeManager.modes
    property int maxVisibleItems: 10
    property real lineHeight: 22
    property real contentInset: 10
    // Every row is as tall as the first; until it is measured, the height of a one-line row.
    property real rowHeight: lineHeight + 20

    signal selectMode(string key)
    signal editMode(string key)
    signal manage()

    width: 250
    height: column.height
    radius: 34
    color: Theme.surfaceBase
    clip: true

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: Theme.surfaceTranslucent
    }

    Column {
        id: column
        width: parent.width
        bottomPadding: menu.contentInset

        ListView {
            id: list
            objectName: "modeMenuList"
            x: 14
            width: parent.width - 28
            height: menu.rowHeight > 0 ? menu.rowHeight * Math.min(menu.maxVisibleItems, count) + 2 * menu.contentInset : 0
            topMargin: menu.contentInset
            bottomMargin: menu.contentInset
            clip: true
            interactive: count > menu.maxVisibleItems
            snapMode: ListView.SnapToItem
            model: menu.options
            delegate: Item {
                id: row
                required property int index
                required property string key
                required property string name
                required property string iconName
                objectName: "modeMenuRow"
                width: list.width
                height: Math.max(menu.lineHeight, nameText.implicitHeight) + 20
                Component.onCompleted: if (index === 0) menu.rowHeight = height
                onHeightChanged: if (index === 0) menu.rowHeight = height

                Row {
                    x: 2
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolIcon {
                        width: 28
                        height: menu.lineHeight
                        name: row.iconName.length > 0 ? row.iconName : "square.dashed"
                        color: Theme.labelSecondaryVivid
                        pointSize: Theme.body
                    }
                    Item { width: 8; height: 1 }
                    Text {
                        id: nameText
                        width: row.width - 2 - 28 - 8 - 6 - 24
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.labelPrimary
                        font.pixelSize: Theme.body
                    }
                    Item { width: 6; height: 1 }
                    Checkmark {
                        objectName: "modeMenuCheck"
                        anchors.verticalCenter: parent.verticalCenter
                        opacity: row.key === menu.selectedKey ? 1 : 0
                    }
                }
                TapHandler {
                    // A press taken as a long press opens the editor; its release is no tap,
                    // however soon after the hold it comes.
                    property bool held: false
                    onPressedChanged: if (pressed) held = false
                    onTapped: if (!held) menu.selectMode(row.key)
                    onLongPressed: {
                        held = true
                        menu.editMode(row.key)
                    }
                    longPressThreshold: 0.33
                }
                KeyFocus {
                    controlRadius: 12
                    ringGap: -2
                    onActivated: menu.selectMode(row.key)
                }
            }
        }

        Rectangle {
            x: 8
            width: parent.width - 16
            height: 1
            color: Theme.separatorLine
        }
        Item { width: 1; height: menu.contentInset }

        HapticButton {
            id: manageButton
            objectName: "manageModes"
            haptic: Haptics.Action
            x: 14
            width: parent.width - 28
            height: menu.lineHeight + 20
            onClicked: menu.manage()
            contentItem: Item {
                Row {
                    x: 6
                    width: parent.width - 14
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width - 14
                        text: qsTr("Manage modes")
                        color: Theme.labelPrimary
                        font.pixelSize: Theme.body
                    }
                    SymbolIcon {
                        width: 14
                        height: 14
                        name: "chevron.right"
                        color: Theme.labelPrimary
                        pointSize: Theme.subheadline
                    }
                }
            }
        }
    }
}
