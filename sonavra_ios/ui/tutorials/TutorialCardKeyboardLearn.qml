import QtQuick
import Sonavra.Tutorials

// Dictating from inside the keyboard, started with the Action button (`Hardware`) or the
// keyboard's own dictation button (`Keyboard`): a message field over the keyboard, which
// records and then shows the sentence. A 4.25 s pass; when stopped it keeps what it shows.
CardFrame {
    id: root

    enum Start { Hardware, Keyboard }
    enum Step { Prompt, Pressing, Recording, Stopping, Typed }

    property bool isAnimating: false
    property int start: TutorialCardKeyboardLearn.Hardware

    readonly property int step: player.step
    readonly property int totalDuration: player.totalDuration // ms
    readonly property bool hardware: start === TutorialCardKeyboardLearn.Hardware
    readonly property bool sideButtonShown: hardware && step <= TutorialCardKeyboardLearn.Pressing
    readonly property bool isRecording: step === TutorialCardKeyboardLearn.Recording || step === TutorialCardKeyboardLearn.Stopping
    readonly property string text: step === TutorialCardKeyboardLearn.Typed ? "The quick brown fox..." : ""
    readonly property int tappedControl: (!hardware && (step === TutorialCardKeyboardLearn.Pressing || step === TutorialCardKeyboardLearn.Recording))
                                         || step >= TutorialCardKeyboardLearn.Stopping ? MockKeyboard.ActionButton : MockKeyboard.None
    readonly property int tapStep: step === TutorialCardKeyboardLearn.Stopping ? MockTapIndicator.Touch
                                 : step === TutorialCardKeyboardLearn.Typed ? MockTapIndicator.Lift
                                 : !hardware && step === TutorialCardKeyboardLearn.Pressing ? MockTapIndicator.Touch
                                 : !hardware && step === TutorialCardKeyboardLearn.Recording ? MockTapIndicator.Lift : MockTapIndicator.Idle
    readonly property color primary: TutorialColors.label(dark)
    readonly property color accent: TutorialColors.blue(dark)

    topInset: 120
    title: qsTr("In the keyboard, press the Action Button to start a new session instantly. Then use the keyboard button as normal")

    StepPlayer {
        id: player
        objectName: "keyboardLoop"
        running: root.isAnimating
        durations: [Motion.mediumDuration, Motion.shortDuration, Motion.longDuration, Motion.shortDuration, Motion.longDuration]
    }

    Item {
        objectName: "illustration"
        x: 16 + (root.sideButtonShown ? 60 : 0)
        y: 16
        width: parent.width - 32
        height: parent.height - 32
        Behavior on x { enabled: Motion.animated; StepAnimation {} }

        Rectangle {
            id: surface
            anchors.fill: parent
            radius: 38
            readonly property color surfaceTop: TutorialColors.screenSurface(root.dark, 0.1)
            gradient: Gradient {
                GradientStop { position: 0; color: surface.surfaceTop }
                GradientStop { position: 1; color: Qt.rgba(surface.surfaceTop.r, surface.surfaceTop.g, surface.surfaceTop.b, 0) }
            }
        }

        Column {
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 10

            Rectangle {
                objectName: "messageField"
                x: 12
                width: parent.width - 24
                height: 40
                radius: 20
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.15)
                Rectangle {
                    objectName: "fieldCursor"
                    visible: root.text.length === 0
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 2
                    height: 18
                    radius: 1
                    color: root.accent
                }
                Text {
                    objectName: "fieldText"
                    visible: root.text.length > 0
                    x: 12
                    width: parent.width - 24 - 28
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.text
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    color: TutorialColors.faded(root.primary, 0.9)
                }
                Rectangle {
                    objectName: "sendMark"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 10
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.3)
                    SymbolGlyph {
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        name: "arrow.up"
                        color: Qt.rgba(1, 1, 1, root.text.length === 0 ? 0.6 : 0.3)
                    }
                }
            }

            Item {
                id: keyboardArea
                objectName: "keyboardArea"
                width: parent.width
                height: width / 1.25
                clip: true
                MockKeyboard {
                    objectName: "keyboard"
                    enabled: false
                    width: keyboardArea.width
                    height: keyboardArea.width / 1.25
                    dark: root.dark
                    hasBackground: true
                    isRecording: root.isRecording
                    sonaToolbarIsEnabled: true
                    modalIsPresented: false
                    selectedLanguage: MockKeyboard.Sonavra
                    selectedLayout: MockKeyboard.Full
                    tappedControl: root.tappedControl
                    tapStep: root.tapStep
                    tapIsAnimating: false
                }
            }
        }
        // The upper part fades out towards the top.
        FadeEdge {
            anchors.fill: parent
            backdrop: root.surface
            solid: 0
            clearAt: 0.45
        }
    }

    Row {
        objectName: "sideButtonGroup"
        x: 16 + (root.sideButtonShown ? 60 : 0) - 46
        y: 16 + 100
        spacing: 12
        opacity: root.sideButtonShown ? 1 : 0
        SymbolGlyph {
            width: 30
            height: 24
            name: "arrow.right"
            color: root.accent
            transform: Translate { x: root.step === TutorialCardKeyboardLearn.Pressing ? 8 : 0 }
        }
        Item {
            width: 4
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                objectName: "keyboardSideButton"
                anchors.right: parent.right
                width: root.step === TutorialCardKeyboardLearn.Pressing ? 3 : 4
                height: 30
                radius: 2
                color: root.accent
            }
        }
    }
}
