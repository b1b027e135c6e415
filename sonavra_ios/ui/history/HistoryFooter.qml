import QtQuick
import Sonavra.State
import Sonavra.Components

// The bar under the pull-up history: the search field while browsing, the selection bar
// ("Select all" or "Clear", and the trash) while selecting. Moving the overlay away from its
// open position ends both the search and the selection.
Item {
    id: footer
    objectName: "historyFooter"

    // The overlay of the home screen: reads `isDragging` and `offsetY`.
    property var overlayManager: null
    readonly property bool searchIsFocused: search.isFocused
    readonly property bool isRestingOpen: !overlayManager || (!overlayManager.isDragging && overlayManager.offsetY <= 60)
    readonly property bool showsSelectionBar: HistoryManager.isSelecting
    readonly property bool showsSearchField: !HistoryManager.isSelecting && HistoryManager.hasRecordings

    // The trash asks; the owner confirms and deletes.
    signal confirmDelete()

    function dropSearchFocus() {
        if (searchIsFocused)
            focusSink.forceActiveFocus()
    }

    implicitWidth: 390
    implicitHeight: 8 + Theme.controlHeight + (searchIsFocused ? 12 : 0)

    Connections {
        target: HistoryManager
        function onIsSelectingChanged() {
            if (HistoryManager.isSelecting)
                footer.dropSearchFocus()
        }
    }
    onIsRestingOpenChanged: {
        if (isRestingOpen)
            return
        dropSearchFocus()
        HistoryManager.searchText = ""
        HistoryManager.isSelecting = false
        HistoryManager.clearSelection()
    }

    Item { id: focusSink; focus: false }

    Item {
        id: content
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: footer.searchIsFocused ? 12 : 0 }

        BottomSearchField {
            id: search
            objectName: "historySearchField"
            anchors.fill: parent
            visible: footer.showsSearchField
            placeholder: qsTr("Search")
            // The field writes its own text as the user types; a reset from elsewhere must still reach it.
            Binding on text { value: HistoryManager.searchText }
            onTextEdited: value => HistoryManager.searchText = value
        }

        Item {
            objectName: "selectionBar"
            anchors.fill: parent
            visible: footer.showsSelectionBar

            SonaButton {
                objectName: HistoryManager.selectionCount > 0 ? "clearButton" : "selectAllButton"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                appearance: SonaButton.Toolbar
                layout: SonaButton.Compact
                text: HistoryManager.selectionCount > 0 ? qsTr("Clear") : qsTr("Select all")
                enabled: HistoryManager.selectionCount > 0 || !HistoryManager.isEmpty
                onClicked: {
                    if (HistoryManager.selectionCount > 0)
                        HistoryManager.clearSelection()
                    else
                        HistoryManager.selectAll()
                }
            }
            SonaButton {
                objectName: "trashButton"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                appearance: SonaButton.ToolbarDestructive
                layout: SonaButton.Compact
                symbol: "trash"
                enabled: HistoryManager.selectionCount > 0
                onClicked: footer.confirmDelete()
            }
        }
    }
}
