import QtQuick
import QtQuick.Shapes

// The power symbol: an open ring with a bar through its gap, stroked in one colour.
Item {
    id: root

    property color color: "white"
    readonly property real stroke: Math.max(1.5, width * 0.11)

    implicitWidth: 20
    implicitHeight: 20

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            // The ring, open at the top by 60 degrees.
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height * 0.55
                radiusX: root.width * 0.38
                radiusY: root.width * 0.38
                startAngle: -60
                sweepAngle: 300
            }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: root.width / 2
            startY: root.height * 0.08
            PathLine { x: root.width / 2; y: root.height * 0.5 }
        }
    }
}
