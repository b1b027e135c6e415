import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Onboarding
import Sonavra.Tutorials

// Turning the keyboard on: the settings mock-up shows the two switches, a line says whether
// the session's IBus daemon offers the keyboard's engine (checked when the page shows and each
// time the app comes back to the front), and "Open Settings" sends the user to the desktop's
// input sources, after which "Next" goes on. The mock-up's privacy button opens the notice.
Item {
    id: root

    // Shared with the mock-up both ways: its button toggles it, the notice's dismissal clears it.
    property bool privacyModalIsDisplayed: false
    onPrivacyModalIsDisplayedChanged: mockup.privacyModalIsDisplayed = privacyModalIsDisplayed
    readonly property bool hasOpenedSettings: engine.hasOpenedSettings
    readonly property int engineState: engine.state

    KeyboardEngineStatus {
        id: engine
        objectName: "keyboardEngine"
    }

    Component.onCompleted: engine.check()

    ModalHost {
        id: modal
        objectName: "privacyModal"
        anchors.fill: parent
        isDisplayed: root.privacyModalIsDisplayed
        onDismissed: root.privacyModalIsDisplayed = false
        card: Component { PrivacyModalContent { objectName: "privacyNotice" } }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            InstructionCard {
                objectName: "keyboardInstruction"
                Layout.fillWidth: true
                Layout.fillHeight: true
                title: qsTr("Add the Sonavra keyboard to your input sources")
                topInset: 120
                clip: true

                MockPhoneScreen {
                    x: 16
                    width: parent.width - 32
                    height: parent.height
                    showsCapsule: true
                    surfaceOpacity: 0.05
                    MockSettingsKeyboard {
                        id: mockup
                        objectName: "keyboardSettingsMockup"
                        width: parent.width
                        height: parent.height
                        isAnimating: true
                        onPrivacyModalIsDisplayedChanged: root.privacyModalIsDisplayed = privacyModalIsDisplayed
                    }
                }
            }

            Text {
                objectName: "keyboardEngineState"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: Theme.footnote
                color: root.engineState === KeyboardEngineStatus.Ready ? Theme.labelSecondary : Theme.accentOrange
                visible: root.engineState !== KeyboardEngineStatus.Unknown
                text: {
                    switch (root.engineState) {
                    case KeyboardEngineStatus.Ready:
                        return qsTr("IBus offers the Sonavra keyboard: add it to your input sources.")
                    case KeyboardEngineStatus.NotRegistered:
                        return qsTr("IBus does not know the Sonavra keyboard yet: install the keyboard program, then restart IBus.")
                    case KeyboardEngineStatus.NoInputMethodDaemon:
                        return qsTr("IBus is not running: choose IBus as your input method framework to use the Sonavra keyboard.")
                    }
                    return ""
                }
            }

            Unibutton {
                objectName: "pageButton"
                Layout.fillWidth: true
                label: root.hasOpenedSettings ? qsTr("Next") : qsTr("Open Settings")
                kind: root.hasOpenedSettings ? Unibutton.Secondary : Unibutton.Primary
                hasAction: !root.hasOpenedSettings
                onTriggered: engine.openSettings()
            }
        }
    }
}
