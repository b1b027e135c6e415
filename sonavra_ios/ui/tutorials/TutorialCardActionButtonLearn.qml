import QtQuick
import Sonavra.Tutorials

// Press the Action button to start, press it again to stop, the text is copied, then pasted
// into another app: the phone diagram steps through the cycle.
LearnCardLayout {
    id: root

    firstCaption: qsTr("Press the Action Button to instantly toggle a recording")
    secondCaption: qsTr("Press it again to end your recording. Your text is copied to the clipboard")

    MockPhoneDiagram {
        objectName: "phoneDiagram"
        x: 16 + 80
        y: root.step >= LearnCardLayout.Pasted ? 120 : 200
        width: parent.width - 32
        height: Math.max(0, root.height - 32)
        dark: root.dark
        text: root.sampleText
        copyIsDisplayed: root.step >= LearnCardLayout.Transcribed
        triangleIsDisplayed: root.step >= LearnCardLayout.Recording
        recordingIndicatorIsDisplayed: root.step >= LearnCardLayout.Recording
        buttonIsPressed: root.step === LearnCardLayout.FirstPress || root.step === LearnCardLayout.SecondPress
        Behavior on y { enabled: Motion.animated; StepAnimation { kind: Motion.settleSpring } }
    }
}
