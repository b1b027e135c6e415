import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// Dictating from the keyboard, shown on the lower part of a phone: the globe key opens the
// keyboard list, the Sonavra keyboard is picked, its dictation button starts and stops a
// recording, and the text lands in the message field. It plays by itself; "Setup" unlocks
// after one full cycle.
Item {
    id: root

    // The script, one entry per rest of the player. A tap is a touch (0.75 s) and a lift that
    // applies its step (0.75 s); the other steps rest 1.5 s, the transcript 1.5 s more.
    enum Phase {
        Idle, GlobeTouch, ModalOpen, SonaTouch, SonaSelected, ModalClosed, RecordTouch, Recording,
        Holding, StopTouch, Transcribed, TranscriptShown
    }

    readonly property real horizontalPadding: 24
    readonly property real visibleFraction: 2 / 3
    readonly property real phoneWidth: Math.max(width - 2 * horizontalPadding, 0)
    readonly property real phoneHeight: phoneWidth * 695 / 337

    readonly property int phase: script.step
    readonly property bool modalIsPresented: phase >= IntroKeyboardPage.ModalOpen && phase < IntroKeyboardPage.ModalClosed
    readonly property bool sonaToolbarIsEnabled: phase >= IntroKeyboardPage.SonaSelected
    readonly property bool isRecording: phase >= IntroKeyboardPage.Recording && phase < IntroKeyboardPage.Transcribed
    readonly property string pastedText: phase >= IntroKeyboardPage.Transcribed ? "The quick brown fox..." : ""
    readonly property int tappedControl: {
        switch (phase) {
        case IntroKeyboardPage.GlobeTouch:
        case IntroKeyboardPage.ModalOpen: return MockKeyboard.Globe
        case IntroKeyboardPage.SonaTouch:
        case IntroKeyboardPage.SonaSelected: return MockKeyboard.Language
        case IntroKeyboardPage.RecordTouch:
        case IntroKeyboardPage.Recording:
        case IntroKeyboardPage.StopTouch:
        case IntroKeyboardPage.Transcribed: return MockKeyboard.ActionButton
        }
        return MockKeyboard.None
    }
    readonly property int tapStep: phase === IntroKeyboardPage.GlobeTouch || phase === IntroKeyboardPage.SonaTouch
                                   || phase === IntroKeyboardPage.RecordTouch || phase === IntroKeyboardPage.StopTouch
                                   ? MockTapIndicator.Touch
                                   : tappedControl !== MockKeyboard.None ? MockTapIndicator.Lift : MockTapIndicator.Idle

    StepPlayer {
        id: script
        objectName: "introKeyboardScript"
        running: root.visible
        resetOnStop: true
        startDelay: 0
        durations: [1500, 750, 750, 750, 750, 1500, 750, 750, 1500, 750, 750, 1500]
    }

    Text {
        objectName: "introKeyboardTitle"
        z: 1
        anchors.top: parent.top
        anchors.topMargin: 40
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        text: qsTr("Dictate with the Keyboard")
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.labelPrimary
        font.pixelSize: Theme.largeTitle
        font.weight: Font.DemiBold
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 16

        // Only the lower two thirds of the phone, its cut top edge fading out.
        Item {
            objectName: "introKeyboardPhone"
            visible: root.phoneWidth > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.phoneWidth
            height: visible ? root.phoneHeight * root.visibleFraction : 0
            clip: true

            Item {
                id: phone
                y: parent.height - height
                width: root.phoneWidth
                height: root.phoneHeight

                MockPhoneOutlineShape {
                    anchors.fill: parent
                    color: Theme.phoneScreenFill
                }

                Column {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 12
                    x: 15
                    width: parent.width - 30
                    spacing: 12

                    Rectangle {
                        objectName: "introKeyboardField"
                        x: 10
                        width: parent.width - 20
                        height: 34 + 2
                        radius: 20
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(Theme.labelPrimary.r, Theme.labelPrimary.g, Theme.labelPrimary.b, 0.12)
                        Rectangle {
                            objectName: "introKeyboardCursor"
                            visible: root.pastedText.length === 0
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 2
                            height: 18
                            radius: 1
                            color: Theme.accentBlue
                        }
                        Text {
                            objectName: "introKeyboardText"
                            visible: root.pastedText.length > 0
                            x: 16
                            width: parent.width - 32 - 28
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.pastedText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: Qt.rgba(Theme.labelPrimary.r, Theme.labelPrimary.g, Theme.labelPrimary.b, 0.85)
                        }
                        SymbolIcon {
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            name: "arrow.up.circle.fill"
                            color: Theme.labelTertiary
                        }
                    }

                    MockKeyboard {
                        objectName: "introKeyboardKeyboard"
                        enabled: false
                        width: parent.width
                        height: width / 1.25
                        hasBackground: true
                        modalIsPresented: root.modalIsPresented
                        sonaToolbarIsEnabled: root.sonaToolbarIsEnabled
                        isRecording: root.isRecording
                        selectedLanguage: root.sonaToolbarIsEnabled ? MockKeyboard.Sonavra : MockKeyboard.English
                        selectedLayout: MockKeyboard.Full
                        tappedControl: root.tappedControl
                        tappedLanguage: MockKeyboard.Sonavra
                        tapStep: root.tapStep
                        tapIsAnimating: false
                    }
                }

                MockPhoneChassis { anchors.fill: parent }
            }

            Rectangle {
                width: parent.width
                height: parent.height / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.surfaceBase }
                    GradientStop { position: 1; color: Qt.alpha(Theme.surfaceBase, 0) }
                }
            }
        }

        Unibutton {
            objectName: "introKeyboardSetup"
            x: 16
            width: parent.width - 32
            label: qsTr("Setup")
            kind: Unibutton.Secondary
            gate: script.passDuration
        }
    }
}
