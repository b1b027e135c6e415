import QtQuick
import Sonavra.Components
import Sonavra.Home

// The pill that keeps the microphone's capture session open. A tap flips its look at once and
// calls `toggled`; the owner reports the real state back through `isOn`, and `settle()` after
// the request has run brings the look back to it when the request failed.
Item {
    id: toggle
    objectName: "microphoneToggle"

    property bool isOn: false
    property bool internalIsOn: false
    // inactive, active, activeTransition, activeRest
    property string toggleState: "inactive"
    property real indicatorScale: 0
    property bool toggleIconOn: false
    property double lastToggleTime: -1
    property bool micToggleTapped: false
    readonly property bool engaged: toggleState !== "inactive"

    signal toggled()

    implicitWidth: 72
    implicitHeight: 31.5
    opacity: enabled ? 1 : 0.5

    function accept(now) {
        if (lastToggleTime >= 0 && now - lastToggleTime < 400)
            return false
        lastToggleTime = now
        micToggleTapped = !micToggleTapped
        toggled()
        internalIsOn = !internalIsOn
        if (internalIsOn)
            turnOn()
        else
            turnOff()
        return true
    }
    function turnOn() {
        offTimer.stop()
        toggleState = "active"
        toggleIconOn = true
        restTimer.restart()
    }
    function turnOff() {
        restTimer.stop()
        offTimer.stop()
        toggleState = "inactive"
        indicatorScale = 0
        offTimer.restart()
    }
    // Follow the real state: a tap whose request did not change it is undone.
    function settle() {
        if (internalIsOn !== isOn) {
            internalIsOn = isOn
            if (isOn)
                turnOn()
            else
                turnOff()
        }
    }
    onIsOnChanged: settle()
    Component.onCompleted: {
        internalIsOn = isOn
        toggleState = isOn ? "activeRest" : "inactive"
        toggleIconOn = isOn
        indicatorScale = isOn ? 1 : 0
    }

    Timer {
        id: restTimer
        interval: 150 * Theme.motion + 1
        onTriggered: {
            toggle.toggleState = "activeRest"
            toggle.indicatorScale = 1
        }
    }
    Timer {
        id: offTimer
        interval: 150 * Theme.motion + 1
        onTriggered: toggle.toggleIconOn = false
    }

    readonly property color knobFill: !Theme.dark ? Theme.pureWhite
        : toggleState === "active" ? Theme.accentOrange
        : toggleState === "activeTransition" ? Theme.micKnobTransitionFill
        : toggleState === "activeRest" ? Theme.fillSecondary : Theme.micKnobOffFill
    readonly property color trackFill: Theme.dark && (toggleState === "active" || toggleState === "activeTransition")
        ? Qt.rgba(Theme.accentOrange.r, Theme.accentOrange.g, Theme.accentOrange.b, 0.2) : Theme.fillQuaternary

    Rectangle {
        objectName: "microphoneTrack"
        anchors.centerIn: parent
        width: 72
        height: 31.5
        radius: height / 2
        color: toggle.trackFill

        Rectangle {
            id: knob
            objectName: "microphoneKnob"
            width: 43.88
            height: 27
            radius: height / 2
            anchors.verticalCenter: parent.verticalCenter
            x: toggle.engaged ? parent.width - 2 - width : 2
            color: toggle.knobFill
            Behavior on x { NumberAnimation { duration: (toggle.engaged ? 150 : 300) * Theme.motion; easing.type: Easing.OutCubic } }

            SymbolIcon {
                anchors.centerIn: parent
                width: 17
                height: 17
                name: "microphone.fill"
                color: Theme.labelSecondaryVivid
                pointSize: 17
            }
            // The slash while off.
            Rectangle {
                objectName: "microphoneSlash"
                anchors.centerIn: parent
                width: 22
                height: 3
                rotation: 45
                color: toggle.knobFill
                visible: !toggle.toggleIconOn
                Rectangle {
                    anchors.centerIn: parent
                    width: 20
                    height: 1.5
                    radius: 0.75
                    color: Theme.labelSecondaryVivid
                }
            }
            Rectangle {
                objectName: "microphoneDot"
                visible: toggle.toggleState === "activeRest"
                width: 5
                height: 5
                radius: 2.5
                anchors.right: parent.right
                anchors.rightMargin: 5.25
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.accentOrange
                scale: toggle.indicatorScale
            }
        }
    }

    TapHandler {
        onTapped: toggle.accept(Date.now())
    }
    KeyFocus {
        objectName: "microphoneToggleKey"
        controlRadius: height / 2
        onActivated: toggle.accept(Date.now())
    }
    HapticFeedback {
        haptic: Haptics.Select
        trigger: toggle.micToggleTapped
    }
}
