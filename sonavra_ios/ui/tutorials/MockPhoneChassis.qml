import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// Line art of a phone body: side buttons, outer edge and inner bevel, drawn in a 337 × 695
// design space and fitted, at that ratio, into the space offered.
Item {
    id: root

    property bool dark: Theme.dark
    property color outlineColor: TutorialColors.chassisOutline(dark)
    property color bevelColor: "black"
    property color buttonColor: outlineColor
    property real outlineWidth: 4.608
    property real bevelWidth: 6.922

    Item {
        id: frame
        objectName: "chassisFrame"
        readonly property real designScale: Math.min(width / 337, height / 695)
        width: Math.min(root.width, root.height * 337 / 695)
        height: width * 695 / 337
        anchors.centerIn: parent

        Repeater {
            model: [[0, 141.908, 32.535], [0, 197.979, 52.61], [0, 263.742, 52.61], [330.195, 215.977, 82.376]]
            ChassisRect {
                required property var modelData
                objectName: "chassisButton"
                designScale: frame.designScale
                designX: modelData[0]; designY: modelData[1]; designWidth: 6.23; designHeight: modelData[2]; designRadius: 1.384
                color: root.buttonColor
            }
        }
        ChassisRect {
            objectName: "chassisOutline"
            designScale: frame.designScale
            designX: 5.073; designY: 2.304; designWidth: 326.972; designHeight: 690.394; designRadius: 57.228
            color: "transparent"
            strokeWidth: root.outlineWidth
            strokeColor: root.outlineColor
        }
        ChassisRect {
            objectName: "chassisBevel"
            designScale: frame.designScale
            designX: 10.73; designY: 7.615; designWidth: 315.658; designHeight: 679.773; designRadius: 51.918
            color: "transparent"
            strokeWidth: root.bevelWidth
            strokeColor: root.bevelColor
        }
    }
}
