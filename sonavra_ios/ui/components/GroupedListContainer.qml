import QtQuick
import Sonavra.Components

// A rounded card of rows: each child is one row, given the full card width less 20 a side,
// 16 above and below, and separated from the next visible row by an inset hairline. Hidden
// children leave no row and no separator behind; with no visible row the card has no height.
Item {
    id: root

    default property alias rows: column.data
    property var shownRows: []

    implicitWidth: 300
    implicitHeight: shownRows.length > 0 ? column.implicitHeight : 0

    Rectangle {
        anchors.fill: parent
        radius: 26
        color: Theme.surfaceCard
    }

    Column {
        id: column
        width: root.width
        topPadding: 16
        bottomPadding: 16
        leftPadding: 20
        spacing: 32
    }

    Repeater {
        model: Math.max(0, root.shownRows.length - 1)
        GroupedSeparator {
            required property int index
            width: root.width
            y: {
                const row = root.shownRows[index]
                return row ? row.y + row.height + 16 : 0
            }
        }
    }

    function relayout() {
        if (!column)
            return // a row left while the card is torn down
        const shown = []
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            child.width = Qt.binding(() => root.width - 40)
            if (child.visible)
                shown.push(child)
        }
        shownRows = shown
    }

    Component.onCompleted: {
        for (let i = 0; i < column.children.length; ++i)
            column.children[i].visibleChanged.connect(relayout)
        relayout()
    }
}
