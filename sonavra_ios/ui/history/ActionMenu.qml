import QtQuick
import Sonavra.Components

// A pop-up menu of the recording screen: a card with an optional section title and one row per
// entry, opened over the screen; choosing a row closes it and reports the entry's id. A tap
// beside the card closes it. The rows come from `model`: a list of { id, title, symbol }, or a
// list model whose roles `idRole`, `titleRole` and `symbolRole` name.
Item {
    id: menu

    property string sectionTitle
    property var entries: []
    property var model: entries
    property string idRole: "id"
    property string titleRole: "title"
    property string symbolRole: "symbol"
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
                model: menu.model
                Item {
                    id: row
                    required property var model
                    // A list's row is its object; a list model's row carries its roles.
                    readonly property var entry: model.modelData !== undefined ? model.modelData : model
                    readonly property string entryId: entry[menu.idRole]
                    objectName: "menuEntry_" + entryId
                    readonly property string title: entry[menu.titleRole]
                    width: rows.width
                    height: 44
                    Text {
                        anchors { left: parent.left; leftMargin: 16; right: icon.left; verticalCenter: parent.verticalCenter }
                        text: row.title
                        elide: Text.ElideRight
                        color: Theme.labelPrimary
                        font.pixelSize: Theme.body
                    }
                    SymbolIcon {
                        id: icon
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        name: row.entry[menu.symbolRole] || ""
                        pointSize: Theme.body
                        color: Theme.labelPrimary
                    }
                    function choose() {
                        const entryId = row.entryId
                        menu.close()
                        menu.chosen(entryId)
                    }
                    TapHandler { onTapped: row.choose() }
                    KeyFocus {
                        controlRadius: 10
                        onActivated: row.choose()
                    }
                }
            }
        }
    }
}
