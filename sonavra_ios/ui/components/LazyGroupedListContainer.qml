import QtQuick
import Sonavra.Components

// A grouped card over a model whose rows are built as they scroll into view. Each row stands
// below a separator, except the first.
Item {
    id: root

    property alias model: list.model
    property alias delegate: list.delegate
    readonly property alias count: list.count
    // Let an outer Flickable scroll: the list takes its whole content height.
    implicitHeight: list.count > 0 ? list.contentHeight : 0
    implicitWidth: 300

    Rectangle {
        anchors.fill: parent
        radius: 26
        color: Theme.surfaceCard
    }

    ListView {
        id: list
        objectName: "groupedList"
        anchors.fill: parent
        interactive: false
        spacing: 0
        reuseItems: true
    }
}
