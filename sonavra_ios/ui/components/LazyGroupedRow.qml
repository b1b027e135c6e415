import QtQuick
import Sonavra.Components

// One row of a LazyGroupedListContainer: the separator above (not for the first row) and the
// row content padded 16/20.
Item {
    id: root

    default property alias content: holder.data
    required property int index

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: (index > 0 ? 1 : 0) + holder.childrenRect.height + 32

    GroupedSeparator {
        visible: root.index > 0
        width: root.width
    }

    Item {
        id: holder
        x: 20
        y: (root.index > 0 ? 1 : 0) + 16
        width: root.width - 40
        height: childrenRect.height
    }
}
