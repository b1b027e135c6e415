import QtQuick
import Sonavra.Tutorials

// Swipe through the Action button's options to "Shortcut" and tap "Choose a Shortcut...":
// seven steps in a 5.5 s pass. Always drawn dark, whatever the app's scheme, so it has a
// frame of its own on the dark page background. When stopped it keeps the step it shows.
Rectangle {
    id: root

    enum Step { Focus, Camera, Flashlight, Shortcut, Highlighted, Pressed, Released }

    property bool isAnimating: false
    readonly property int step: player.step
    readonly property string title: step >= TutorialCardActionButtonSwipeList.Highlighted ? qsTr("Tap \"Choose a Shortcut...\"")
                                                                                         : qsTr("Swipe through the list to find \"Shortcut\"")

    color: TutorialColors.background(true)
    radius: 24
    clip: true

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
    Text {
        id: caption
        objectName: "instructionTitle"
        x: 24
        y: 24
        width: root.width - 48
        text: root.title
        wrapMode: Text.Wrap
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: TutorialColors.label(true)
        Behavior on text {
            enabled: Motion.animated
            SequentialAnimation {
                NumberAnimation { target: caption; property: "opacity"; to: 0; duration: 150; easing.type: Easing.InOutQuad }
                PropertyAction {}
                NumberAnimation { target: caption; property: "opacity"; to: 1; duration: 150; easing.type: Easing.InOutQuad }
            }
        }
    }
}
