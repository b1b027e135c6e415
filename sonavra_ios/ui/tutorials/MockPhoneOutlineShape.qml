import QtQuick
import Sonavra.Tutorials

// The phone's outer edge as a filled shape, scaled into the frame it is given (hugging its
// top-left corner when the frame is not 337 : 695).
Item {
    id: root

    property color color: "black"
    readonly property real designScale: Math.min(width / 337, height / 695)

    ChassisRect {
        designScale: root.designScale
        designX: 5.073; designY: 2.304; designWidth: 326.972; designHeight: 690.394; designRadius: 57.228
        color: root.color
    }
}
