import QtQuick
import Sonavra.Components
import Sonavra.Foundation
import Sonavra.Tutorials

// The phone's Dynamic Island: compact while recording (triangle mark, recording dot),
// expanded with "On" and the power button, or a blank pill. Every look follows the inputs,
// and the label and power button stay laid out (invisible) outside `expanded`.
Item {
    id: root

    enum State { Compact, Expanded, Blank }

    property int state: MockDynamicIsland.Blank
    // Flags of the compact look, and the pressed power button of the expanded one.
    property bool triangle: false
    property bool recordingDot: false
    property bool powerPressed: false
    property real availableWidth: 0
    property int tapStep: MockTapIndicator.Idle
    property bool dark: Theme.dark

    readonly property bool expanded: state === MockDynamicIsland.Expanded
    readonly property bool compact: state === MockDynamicIsland.Compact
    readonly property color orange: TutorialColors.orange(dark)

    implicitWidth: expanded ? Math.max(146, availableWidth - 32) : compact ? 146 : 110
    implicitHeight: expanded ? 68 : compact ? 38 : 34
    width: implicitWidth
    height: implicitHeight

    Behavior on implicitWidth { enabled: Motion.animated; StepAnimation { kind: Motion.settleSpring } }
    Behavior on implicitHeight { enabled: Motion.animated; StepAnimation { kind: Motion.settleSpring } }

    Rectangle {
        objectName: "islandCapsule"
        anchors.fill: parent
        radius: height / 2
        color: "black"
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: root.expanded ? 20 : 14
        anchors.rightMargin: root.expanded ? 20 : 14
        spacing: 8

        SonaTriangle {
            objectName: "islandTriangle"
            width: root.expanded ? 22 : 14
            height: row.height
            color: "white"
            opacity: root.expanded || (root.compact && root.triangle) ? 1 : 0
        }
        Text {
            objectName: "islandOn"
            text: qsTr("On")
            color: "white"
            font.pixelSize: 15
            anchors.verticalCenter: parent.verticalCenter
            opacity: root.expanded ? 0.8 : 0
        }
    }

    Item {
        id: trailing
        width: 42
        height: 42
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: root.expanded ? 20 - 8 : 14

        Item {
            objectName: "powerButton"
            anchors.fill: parent
            opacity: root.expanded ? 1 : 0
            scale: root.expanded && root.powerPressed ? 0.82 : 1
            Behavior on scale { enabled: Motion.animated; StepAnimation {} }
            Rectangle {
                anchors.fill: parent
                radius: 21
                color: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, 0.2)
            }
            SymbolGlyph {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: "power"
                color: root.orange
            }
        }
        MockTapIndicator {
            objectName: "powerTap"
            anchors.centerIn: parent
            step: root.tapStep
            dark: root.dark
            opacity: root.expanded ? 1 : 0
        }
        Item {
            objectName: "recordingDot"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            visible: root.compact && root.recordingDot
            Rectangle { anchors.fill: parent; radius: 4; color: "black" }
            Rectangle { anchors.centerIn: parent; width: 5; height: 5; radius: 2.5; color: root.orange }
        }
    }
}
