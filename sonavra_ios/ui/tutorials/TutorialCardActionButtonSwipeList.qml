import QtQuick
import Sonavra.Tutorials

// Swipe through the Action button's options to "Shortcut" and tap "Choose a Shortcut...":
// seven steps in a 5.5 s pass. Always drawn dark. When stopped it keeps the step it shows.
CardFrame {
    id: root

    enum Step { Focus, Camera, Flashlight, Shortcut, Highlighted, Pressed, Released }

    property bool isAnimating: false
    readonly property int step: player.step

    dark: true
    color: TutorialColors.background(true)
    radius: 24
    topInset: 0
    titleInFront: true
    title: step >= TutorialCardActionButtonSwipeList.Highlighted ? qsTr("Tap \"Choose a Shortcut...\"")
                                                                 : qsTr("Swipe through the list to find \"Shortcut\"")

    StepPlayer {
        id: player
        objectName: "swipeLoop"
        running: root.isAnimating
        durations: [Motion.mediumDuration, Motion.mediumDuration, Motion.mediumDuration, Motion.mediumDuration,
                    Motion.mediumDuration, Motion.shortDuration, Motion.longDuration]
    }

    MockSettingsActionButton {
        objectName: "actionButtonSettings"
        anchors.fill: parent
        dark: true
        selected: Math.min(root.step + 1, MockSettingsActionButton.Shortcut)
        isHighlighted: root.step >= TutorialCardActionButtonSwipeList.Highlighted
        buttonIsPressed: root.step === TutorialCardActionButtonSwipeList.Pressed
        tapStep: root.step === TutorialCardActionButtonSwipeList.Pressed ? MockTapIndicator.Touch
               : root.step === TutorialCardActionButtonSwipeList.Released ? MockTapIndicator.Lift : MockTapIndicator.Idle
    }
    FadeEdge {
        anchors.fill: parent
        backdrop: root.color
        solid: 0
        clearAt: 0.5
    }
}
