import QtQuick
import QtQuick.Shapes

// A horizontal line through the middle of its frame.
Shape {
    id: root
    property color color: "black"
    property real lineWidth: 1

    ShapePath {
        strokeColor: root.color
        strokeWidth: root.lineWidth
        fillColor: "transparent"
        startX: 0
        startY: root.height / 2
        PathLine { x: root.width; y: root.height / 2 }
    }
}
