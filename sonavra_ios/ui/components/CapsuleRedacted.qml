import QtQuick
import Sonavra.Components

// Stands for its content with a faint capsule of the same width while `isActive` (the content
// keeps its size and draws nothing); `inset` thins the bar from the top and bottom.
Item {
    id: root

    property bool isActive: false
    property real inset: 0
    property color color: Theme.labelSecondary
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        opacity: root.isActive ? 0 : 1
    }

    Rectangle {
        objectName: "redactionCapsule"
        visible: root.isActive
        y: root.inset
        width: root.width
        height: Math.max(0, root.height - 2 * root.inset)
        radius: height / 2
        color: Qt.alpha(root.color, root.color.a * 0.3)
    }
}
