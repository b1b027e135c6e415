import QtQuick
import Sonavra.Tutorials

// A running dictation in the Dynamic Island and how it is ended there: compact, expanded
// with the power button, pressed, released, and back to the plain island. A 4.75 s pass;
// when stopped it keeps what it shows.
CardFrame {
    id: root

    enum Step { Compact, Expanded, PowerPressed, PowerReleased, Blank }

    property bool isAnimating: false

    readonly property int step: player.step
    readonly property int totalDuration: player.totalDuration // ms

    topInset: 120

    StepPlayer {
        id: player
        objectName: "liveActivityLoop"
        running: root.isAnimating
        durations: [Motion.mediumDuration, Motion.longDuration, Motion.shortDuration, Motion.mediumDuration, Motion.longDuration]
    }

    MockPhoneScreen {
        objectName: "phoneScreen"
        x: 16
        width: parent.width - 32
        height: parent.height
        showsCapsule: false
        surfaceOpacity: 0.05
        dark: root.dark

        MockDynamicIsland {
            objectName: "island"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 24
            dark: root.dark
            availableWidth: parent.width
            state: root.step === TutorialCardLiveActivityLearn.Compact ? MockDynamicIsland.Compact
                 : root.step === TutorialCardLiveActivityLearn.Blank ? MockDynamicIsland.Blank : MockDynamicIsland.Expanded
            triangle: true
            recordingDot: true
            powerPressed: root.step === TutorialCardLiveActivityLearn.PowerPressed
            tapStep: root.step === TutorialCardLiveActivityLearn.PowerPressed ? MockTapIndicator.Touch
                   : root.step === TutorialCardLiveActivityLearn.PowerReleased ? MockTapIndicator.Lift : MockTapIndicator.Idle
        }
    }
}
