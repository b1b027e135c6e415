import QtQuick
import Sonavra.Components

// The on/off switch: a track and a knob that can be tapped or dragged. A tap (movement under
// 5) flips it; a drag past 10 towards the other side switches it when the finger lifts. It
// takes 16 less height in layout than it draws. `toggled` reports the new value; the owner
// keeps `isOn`.
Item {
    id: root

    property bool isOn: false
    property color tint: Theme.accentBlue
    property size trackSize: Qt.size(64, 28)
    property size knobSize: Qt.size(39, 24)
    property real knobInset: 2
    property real drag: 0
    property bool pressed: false

    signal toggled(bool isOn)

    implicitWidth: trackSize.width
    implicitHeight: trackSize.height - 16

    function setOn(value) {
        if (value === isOn)
            return
        isOn = value
        toggled(value)
    }

    Item {
        id: body
        width: root.trackSize.width
        height: root.trackSize.height
        anchors.centerIn: parent

        Rectangle {
            id: track
            objectName: "toggleTrack"
            anchors.fill: parent
            radius: height / 2
            color: root.isOn ? root.tint : Theme.fillTertiary
            border.width: 0.5
            border.color: root.isOn ? Qt.alpha(root.tint, 0.35) : Qt.rgba(0, 0, 0, 0.12)
            opacity: root.enabled ? 1.0 : 0.6
            Behavior on color {
                ColorAnimation { duration: 250 * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve }
            }
        }

        SoftShadow {
            anchors.fill: knob
            radius: knob.radius
            blur: 2
            offsetY: 0.5
            color: Qt.rgba(0, 0, 0, 0.33)
            scale: knob.scale
        }

        Rectangle {
            id: knob
            objectName: "toggleKnob"
            width: root.knobSize.width
            height: root.knobSize.height
            radius: height / 2
            color: Theme.pureWhite
            y: (parent.height - height) / 2
            x: (parent.width - width) / 2
               + ComponentMath.knobOffset(root.isOn, root.drag, root.trackSize.width, root.knobSize.width, root.knobInset)
            scale: root.pressed ? 0.96 : 1.0
            Behavior on x {
                NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve }
            }
            Behavior on scale {
                NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve }
            }
        }

        // One gesture for taps and drags: what the finger did is judged when it lifts.
        MouseArea {
            property real startX: 0
            anchors.fill: parent
            enabled: root.enabled
            preventStealing: true
            onPressed: (mouse) => {
                startX = mouse.x
                root.pressed = true
            }
            onPositionChanged: (mouse) => root.drag = mouse.x - startX
            onReleased: (mouse) => {
                root.setOn(ComponentMath.toggleAfterGesture(root.isOn, mouse.x - startX, root.drag))
                root.drag = 0
                root.pressed = false
            }
            onCanceled: {
                root.drag = 0
                root.pressed = false
            }
        }
    }

    KeyFocus {
        objectName: "toggleKey"
        anchors.fill: body
        controlRadius: height / 2
        onActivated: root.setOn(!root.isOn)
    }

    HapticFeedback {
        haptic: Haptics.Select
        trigger: root.isOn
    }
}
