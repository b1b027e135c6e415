import QtQuick
import QtQuick.Shapes
import Sonavra.Components

// A fade of one colour from opaque at (startX, startY) to clear at (endX, endY), in unit
// coordinates of the item; `pivot` moves the fall-off (0.5 the plain smoothstep, smaller
// values keep the colour longer).
Shape {
    id: root

    property color color: Theme.surfaceBase
    property real pivot: 0.5
    property real startX: 0.5
    property real startY: 1
    property real endX: 0.5
    property real endY: 0
    readonly property var opacities: ComponentMath.pivotingOpacities(pivot)

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            id: fade
            x1: root.startX * root.width
            y1: root.startY * root.height
            x2: root.endX * root.width
            y2: root.endY * root.height
        }
        PathLine { x: root.width; y: 0 }
        PathLine { x: root.width; y: root.height }
        PathLine { x: 0; y: root.height }
        PathLine { x: 0; y: 0 }
    }

    Component {
        id: stopComponent
        GradientStop {}
    }

    // Sixty-four stops made once; their colours follow `color` and `pivot`.
    Component.onCompleted: {
        const stops = []
        for (let i = 0; i < 64; ++i) {
            const stop = stopComponent.createObject(fade, { position: i / 63 })
            stop.color = Qt.binding(() => Qt.alpha(root.color, root.opacities[i]))
            stops.push(stop)
        }
        fade.stops = stops
    }
}
