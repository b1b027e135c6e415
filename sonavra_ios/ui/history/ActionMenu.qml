import QtQuick
import Sonavra.Components

// A pop-up menu of the recording screen: a card with an optional section title and one row per
// entry ({ id, title, symbol }), opened over the screen; choosing a row closes it and reports
// the entry's id. A tap beside the card closes it.
Item {
    id: menu

    property string sectionTitle
    property var entries: []
    property bool isOpen: false
    // Where the card stands: its bottom edge and one side, in this item's coordinates.
    property real cardBottom: height
    property real cardX: 0

    signal chosen(string entryId)

    function open() { isOpen = true }
    function close() { isOpen = false }

    visible: isOpen
    z: 100

    MouseArea {
        anchors.fill: parent
        onClicked: menu.close()
    }

    Rectangle {
        id: card
        objectName: menu.objectName + "Card"
        x: Math.max(8, Math.min(menu.cardX, menu.width - width - 8))
        y: menu.cardBottom - height
        width: 260
        height: rows.implicitHeight + 12
        radius: 14
        color: Theme.surfaceCard
        border.color: Theme.separatorLine
        border.width: 1

        Column {
            id: rows
            x: 0
            y: 6
            width: parent.width

            Text {
                visible: menu.sectionTitle.length > 0
                leftPadding: 16
                bottomPadding: 6
                text: menu.sectionTitle
                color: Theme.labelSecondary
                font.pixelSize: Theme.footnote
            }
            Repeater {
                model: menu.entries
                Item {
                    id: row
                    required property var modelData
                    objectName: "menuEntry_" + modelData.id
                    readonly property string title: modelData.title
                    width: rows.width
                    height: 44
                    Text {
                        anchors { left: parent.left; leftMargin: 16; right: icon.left; verticalCenter: parent.verticalCenter }
                        text: row.modelData.title
                        elide: Text.ElideRight
                        color: Theme.labelPrimary
                        font.pixelSize: Theme.body
                    }
                    SymbolIcon {
                        id: icon
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        name: row.modelData.symbol || ""
                        pointSize: Theme.body
                        color: Theme.labelPrimary
                    }
                    TapHandler {
                        onTapped: {
                            const entryId = row.modelData.id
                            menu.close()
                            menu.chosen(entryId)
                        }
                    }
                }
            }
        }
    }
}
