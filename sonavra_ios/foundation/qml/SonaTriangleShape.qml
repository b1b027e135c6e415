import QtQuick
import QtQuick.Shapes

// The product's triangle mark as a path over the item's own frame: an outer rounded
// triangle with an inner curved triangle cut out of it (even-odd fill).
Shape {
    id: shape

    property color fillColor: "black"
    readonly property real w: width
    readonly property real h: height

    antialiasing: true

    ShapePath {
        fillColor: shape.fillColor
        strokeColor: "transparent"
        strokeWidth: 0
        fillRule: ShapePath.OddEvenFill

        startX: 0.35833 * shape.w; startY: 0.08963 * shape.h
        PathCubic {
            x: 0.64148 * shape.w; y: 0.08963 * shape.h
            control1X: 0.42086 * shape.w; control1Y: -0.02988 * shape.h
            control2X: 0.57896 * shape.w; control2Y: -0.02988 * shape.h
        }
        PathLine { x: 0.97818 * shape.w; y: 0.73317 * shape.h }
        PathCubic {
            x: 0.83661 * shape.w; y: 0.99871 * shape.h
            control1X: 1.04012 * shape.w; control1Y: 0.85156 * shape.h
            control2X: 0.96167 * shape.w; control2Y: 0.99871 * shape.h
        }
        PathLine { x: 0.16321 * shape.w; y: 0.99871 * shape.h }
        PathCubic {
            x: 0.02163 * shape.w; y: 0.73317 * shape.h
            control1X: 0.03815 * shape.w; control1Y: 0.99871 * shape.h
            control2X: -0.04031 * shape.w; control2Y: 0.85156 * shape.h
        }
        PathLine { x: 0.35833 * shape.w; y: 0.08963 * shape.h }

        PathMove { x: 0.22025 * shape.w; y: 0.77261 * shape.h }
        PathCubic {
            x: 0.49991 * shape.w; y: 0.26141 * shape.h
            control1X: 0.26355 * shape.w; control1Y: 0.48162 * shape.h
            control2X: 0.42473 * shape.w; control2Y: 0.31057 * shape.h
        }
        PathCubic {
            x: 0.77957 * shape.w; y: 0.77261 * shape.h
            control1X: 0.69477 * shape.w; control1Y: 0.39511 * shape.h
            control2X: 0.76754 * shape.w; control2Y: 0.65792 * shape.h
        }
        PathCubic {
            x: 0.22025 * shape.w; y: 0.77261 * shape.h
            control1X: 0.57749 * shape.w; control1Y: 0.89057 * shape.h
            control2X: 0.32249 * shape.w; control2Y: 0.82176 * shape.h
        }
    }
}
