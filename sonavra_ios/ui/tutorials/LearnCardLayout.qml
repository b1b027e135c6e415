import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The two Learn cards (Action button and Control Center): a nine-step pass of 8.75 s after a
// 0.25 s delay, reset to the first step when stopped. Until `pasted` the instruction part
// fills the card; from then on it shrinks to 60 % and the paste card takes the rest below a
// 16-point gap.
Item {
    id: root

    enum Step { Idle, FirstPress, Recording, SecondPress, Released, Transcribed, Pasted, Pasting, Inserted }

    property string sampleText
    property bool isAnimating: false
    property bool dark: Theme.dark
    property string firstCaption
    property string secondCaption
    default property alias illustration: frame.content

    readonly property int step: player.step
    readonly property int totalDuration: player.totalDuration // ms
    readonly property real instructionHeight: step >= LearnCardLayout.Pasted ? shrunkHeight : height
    readonly property real shrunkHeight: Math.max(0, (height - 16) * 0.6)
    readonly property real pasteHeight: Math.max(0, (height - 16) * 0.4)
    readonly property int stepAnimation: step === LearnCardLayout.Transcribed || step === LearnCardLayout.Pasted
                                         || step === LearnCardLayout.Inserted ? Motion.settleSpring : Motion.easeOut
    readonly property alias frame: frame
    readonly property color surface: frame.surface

    StepPlayer {
        id: player
        objectName: "learnLoop"
        running: root.isAnimating
        resetOnStop: true
        durations: [Motion.longDuration, Motion.shortDuration, Motion.longDuration, Motion.mediumDuration,
                    Motion.mediumDuration, Motion.mediumDuration, Motion.longDuration, Motion.shortDuration, Motion.longDuration]
    }

    Column {
        width: root.width
        anchors.verticalCenter: parent.verticalCenter

        CardFrame {
            id: frame
            objectName: "instructionPart"
            width: parent.width
            height: root.instructionHeight
            dark: root.dark
            title: root.step >= LearnCardLayout.SecondPress ? root.secondCaption : root.firstCaption
            Behavior on height { enabled: Motion.animated; StepAnimation { kind: root.stepAnimation } }
        }
        Item {
            objectName: "pasteGap"
            width: 1
            height: root.step >= LearnCardLayout.Pasted ? 16 : 0
        }
        Item {
            objectName: "pastePart"
            width: parent.width
            height: root.step >= LearnCardLayout.Pasted ? root.pasteHeight : 0
            clip: true
            opacity: root.step >= LearnCardLayout.Pasted ? 1 : 0
            Behavior on height { enabled: Motion.animated; StepAnimation { kind: root.stepAnimation } }

            TutorialCardShortcutPaste {
                width: parent.width
                height: root.pasteHeight
                dark: root.dark
                title: qsTr("Paste your transcribe text anywhere you need it")
                text: root.sampleText
                pasteIsHighlighted: root.step >= LearnCardLayout.Pasting
                isInserted: root.step === LearnCardLayout.Inserted
                tapStep: root.step === LearnCardLayout.Pasting ? MockTapIndicator.Touch
                       : root.step === LearnCardLayout.Inserted ? MockTapIndicator.Lift : MockTapIndicator.Idle
            }
        }
    }
}
