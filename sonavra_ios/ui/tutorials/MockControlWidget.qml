import QtQuick
import Sonavra.Components
import QtQuick.Shapes
import Sonavra.Tutorials

// One Control Center control in edit mode: a faint capsule with the round remove button
// biting into its top-leading end and the resize arc hugging its bottom-trailing end. The
// marks sit in a square of the tile's shorter side at either end (both centred on a square
// tile). The capsule is cut where the marks lie, so the marks read cleanly on top.
Item {
    id: root

    property real opacityBackground: 0.15
    property bool dark: Theme.dark
    property color foreground: TutorialColors.label(dark)

    readonly property real m: Math.min(width, height)
    readonly property int shape: width === height ? 0 : height > width ? 1 : 2 // square, tall, wide
    // The two m × m squares the marks are drawn in.
    readonly property point buttonOrigin: shape === 0 ? Qt.point((width - m) / 2, (height - m) / 2) : Qt.point(0, 0)
    readonly property point arcOrigin: shape === 0 ? Qt.point((width - m) / 2, (height - m) / 2)
                                     : shape === 1 ? Qt.point(0, height - m) : Qt.point(width - m, 0)
    readonly property real buttonX: buttonOrigin.x + m / 2 - 0.38 * m
    readonly property real buttonY: buttonOrigin.y + m / 2 - 0.38 * m
    readonly property real arcRadius: m / 2
    readonly property color arcColor: TutorialColors.label(dark)

    // The capsule with the remove button's disc cut out (even-odd fill).
    Shape {
        objectName: "tileCapsule"
        anchors.fill: parent
        opacity: root.opacityBackground
        ShapePath {
            id: outline
            fillColor: root.foreground
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            // Corner points of the capsule outline, clockwise from its first straight edge.
            readonly property bool tall: root.shape === 1
            readonly property real h2: root.m / 2
            startX: tall ? root.width : h2; startY: tall ? h2 : 0
            PathLine { x: outline.tall ? root.width : root.width - outline.h2; y: outline.tall ? root.height - outline.h2 : 0 }
            PathArc { x: outline.tall ? 0 : root.width - outline.h2; y: outline.tall ? root.height - outline.h2 : root.height; radiusX: outline.h2; radiusY: outline.h2 }
            PathLine { x: outline.tall ? 0 : outline.h2; y: outline.tall ? outline.h2 : root.height }
            PathArc { x: outline.tall ? root.width : outline.h2; y: outline.tall ? outline.h2 : 0; radiusX: outline.h2; radiusY: outline.h2 }
            PathMove { x: root.buttonX + 0.155 * root.m; y: root.buttonY }
            PathArc { x: root.buttonX - 0.155 * root.m; y: root.buttonY; radiusX: 0.155 * root.m; radiusY: 0.155 * root.m }
            PathArc { x: root.buttonX + 0.155 * root.m; y: root.buttonY; radiusX: 0.155 * root.m; radiusY: 0.155 * root.m }
        }
    }

    // The resize arc: 0.04 … 0.2 of the circle's outline from its rightmost point, clockwise.
    Shape {
        objectName: "resizeArc"
        x: root.arcOrigin.x
        y: root.arcOrigin.y
        width: root.m
        height: root.m
        opacity: Math.min(1, 2.5 * root.opacityBackground)
        ShapePath {
            strokeColor: root.arcColor
            strokeWidth: 0.175 * root.m
            capStyle: ShapePath.RoundCap
            fillColor: "transparent"
            PathAngleArc {
                centerX: root.m / 2; centerY: root.m / 2
                radiusX: root.arcRadius - 0.0875 * root.m; radiusY: radiusX
                startAngle: 0.04 * 360
                sweepAngle: 0.16 * 360
            }
        }
    }

    Rectangle {
        objectName: "removeButton"
        x: root.buttonX - width / 2
        y: root.buttonY - height / 2
        width: 0.31 * root.m
        height: width
        radius: width / 2
        color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, Math.min(1, 2.5 * root.opacityBackground))
        Rectangle {
            anchors.centerIn: parent
            width: 0.15 * root.m
            height: 0.03 * root.m
            radius: height / 2
            color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, Math.min(1, 5 * root.opacityBackground))
        }
    }
}
