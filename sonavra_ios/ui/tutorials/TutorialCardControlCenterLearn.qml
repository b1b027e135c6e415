import QtQuick
import Sonavra.Tutorials

// The Action button card's twin for the app's control in Control Center: tap to start, tap
// again to stop, the text is copied and pasted. The Control Center picture keeps its size
// (the height the instruction part has once the paste card opens) and fades in from the top.
LearnCardLayout {
    id: root

    firstCaption: qsTr("Press your Sonavra shortcut to start a recording")
    secondCaption: qsTr("Press it again to stop. Your text is copied to the clipboard")

    Item {
        objectName: "controlCenterArea"
        width: parent.width
        height: root.shrunkHeight
        clip: true

        MockControlCenter {
            objectName: "controlCenter"
            x: 24
            width: parent.width - 48
            y: parent.height - 80 - height
            dark: root.dark
            fillOpacity: 0.1
            isAnimating: false
            showsSonaButton: true
            externalStep: root.step === LearnCardLayout.FirstPress || root.step === LearnCardLayout.SecondPress ? MockTapIndicator.Touch
                        : root.step === LearnCardLayout.Released || root.step === LearnCardLayout.Transcribed ? MockTapIndicator.Lift
                        : MockTapIndicator.Idle
        }
        FadeEdge {
            anchors.fill: parent
            backdrop: root.surface
            solid: 0.25
            clearAt: 0.6
        }
    }
}
