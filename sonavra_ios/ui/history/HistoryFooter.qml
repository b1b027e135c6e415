import QtQuick
import Sonavra.State
import Sonavra.Components

// The bar under the pull-up history: the search field over the recordings.
Item {
    id: footer
    objectName: "historyFooter"

    implicitHeight: 64

    FocusableTextField {
        id: field
        objectName: "historySearchField"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 16 }
        placeholder: qsTr("Search")
        text: HistoryManager.searchText
        onTextEdited: value => HistoryManager.searchText = value
    }
}
