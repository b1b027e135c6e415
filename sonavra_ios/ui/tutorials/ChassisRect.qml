import QtQuick
import Sonavra.Tutorials

// One rounded rectangle of the phone drawing, given in the 337 × 695 design space and placed
// at the uniform scale `designScale` from the top-left corner. A stroke is centred on the
// outline, as a path stroke is, and keeps its width in points.
Rectangle {
    property real designScale: 1
    property real designX
    property real designY
    property real designWidth
    property real designHeight
    property real designRadius
    property real strokeWidth: 0
    property color strokeColor: "transparent"

    x: designX * designScale - strokeWidth / 2
    y: designY * designScale - strokeWidth / 2
    width: designWidth * designScale + strokeWidth
    height: designHeight * designScale + strokeWidth
    radius: designRadius * designScale + strokeWidth / 2
    border.width: strokeWidth
    border.color: strokeColor
}
