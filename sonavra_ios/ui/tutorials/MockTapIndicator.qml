import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The circular touch marker. It shows `step`, or, while `isAnimating`, runs its own
// touch-and-lift loop: 0.25 s of rest, then idle 1.5 s, touch 0.75 s, lift 0.75 s, again and
// again. Visible only while touching; on release it grows and fades out.
Item {
    id: root

    enum Step { Idle, Touch, Lift }

    property int step: MockTapIndicator.Idle
    property bool isAnimating: false
    // No tint (fully transparent): white in dark appearance, the app blue in light.
    property color tint: "transparent"
    property real size: 60
    property bool dark: Theme.dark

    readonly property int shownStep: isAnimating ? loop.step : step
    readonly property color markerColor: tint.a > 0 ? tint : TutorialColors.tapMarker(dark)

    width: size
    height: size

    TapCycle {
        id: loop
        objectName: "tapLoop"
        running: root.isAnimating
        resetOnStop: true
    }

    Item {
        id: marker
        objectName: "marker"
        anchors.fill: parent
        scale: root.shownStep === MockTapIndicator.Touch ? 0.85 : root.shownStep === MockTapIndicator.Lift ? 1.5 : 1.25
        opacity: root.shownStep === MockTapIndicator.Touch ? 1 : 0

        Behavior on scale {
            enabled: Motion.animated
            StepAnimation { kind: root.shownStep === MockTapIndicator.Touch ? Motion.tapSpring : root.shownStep === MockTapIndicator.Lift ? Motion.settleSpring : Motion.easeOut }
        }
        Behavior on opacity {
            enabled: Motion.animated
            StepAnimation { kind: root.shownStep === MockTapIndicator.Lift ? Motion.settleSpring : Motion.easeOut }
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.markerColor
            opacity: 0.2
        }
        Rectangle {
            anchors.centerIn: parent
            width: parent.width * 0.65
            height: width
            radius: width / 2
            color: root.markerColor
            opacity: 0.65
        }
    }
}
