import QtQuick
import QtQuick.Shapes
import Sonavra.Components

// A download's progress: a faint full circle with the arc from the top, clockwise, to p.
Item {
    id: root

    property real progress: 0
    property real trackWidth: 2
    property real arcWidth: 2.5

    implicitWidth: 22
    implicitHeight: 22

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Qt.alpha(Theme.labelPrimary, 0.2)
            strokeWidth: root.trackWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: root.width / 2; centerY: root.height / 2
                radiusX: (root.width - root.trackWidth) / 2; radiusY: radiusX
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: Theme.labelPrimary
            strokeWidth: root.arcWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2; centerY: root.height / 2
                radiusX: (root.width - root.arcWidth) / 2; radiusY: radiusX
                startAngle: -90; sweepAngle: 360 * Math.max(0, Math.min(1, root.progress))
            }
        }
    }
}
