import QtQuick
import Sonavra.Components

// A blurred drop shadow under a rounded shape, drawn as a few widening translucent rings so it
// looks the same on every scene-graph backend (the software renderer has no shader effects).
Item {
    id: root
    property real radius: 0        // the shape's corner radius
    property color color: Theme.softShadow
    property real blur: 16         // how far the shadow fades out
    property real offsetX: 0
    property real offsetY: 0
    readonly property int steps: 6

    Repeater {
        model: root.steps
        Rectangle {
            required property int index
            readonly property real spread: root.blur * (index + 1) / root.steps
            x: root.offsetX - spread / 2
            y: root.offsetY - spread / 2
            width: root.width + spread
            height: root.height + spread
            radius: root.radius + spread / 2
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.color.a / root.steps * 0.9)
        }
    }
}
