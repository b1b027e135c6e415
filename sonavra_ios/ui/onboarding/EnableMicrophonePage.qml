import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Onboarding
import Sonavra.State
import Sonavra.Tutorials

// Microphone access: looks for an input when shown and whenever one comes or goes, opens it
// on "Allow" and moves on once it opened. Without any input, or with one that refuses to open,
// it says which and sends the user to the sound settings, reading again each time the app
// comes back to the front after that.
Item {
    id: root

    readonly property int status: permission.status
    readonly property bool denied: status === MicrophonePermission.Denied
    readonly property bool noInput: status === MicrophonePermission.NoInput
    readonly property bool blocked: denied || noInput

    MicrophonePermission {
        id: permission
        objectName: "microphonePermission"
    }

    Component.onCompleted: permission.read()

    // 40 bars around 0.825 of the height, shaped by three sines and a little noise.
    function waveHeights() {
        const heights = []
        for (let i = 0; i < 40; ++i) {
            const x = i / 39 * Math.PI
            const s = 0.6 * Math.sin(3 * x + 1.2) + 0.3 * Math.sin(7 * x + 0.3) + 0.1 * Math.sin(13 * x)
            const r = (Math.random() * 2 - 1) * 0.03
            heights.push(Math.max(Math.min(0.825 + 0.075 * s + r, 0.9), 0.75))
        }
        return heights
    }

    Column {
        id: background
        objectName: "microphoneWave"
        anchors.fill: parent
        opacity: root.blocked ? 0 : 1
        Item { width: 1; height: background.height - wave.height - lower.height }
        MockAudioWave {
            id: wave
            width: background.width
            height: 0.3 * background.height
            barCount: 40
            barWidth: 4.5
            barColor: Theme.pureWhite
            barOpacity: 0.25
            wobbleAmplitude: 0.022
            wobbleSpeed: 0.605
            baseHeights: root.waveHeights()
        }
        Item { id: lower; width: 1; height: 0.55 * background.height }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Item { Layout.fillHeight: true }
        Text {
            objectName: "microphoneTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: root.noInput ? qsTr("Sonavra needs a microphone to work properly")
                : root.denied ? qsTr("Sonavra needs microphone access to work properly")
                : qsTr("Allow Sonavra to use your microphone")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelPrimary
            font.pixelSize: Theme.largeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "microphoneSubtitle"
            Layout.fillWidth: true
            Layout.leftMargin: root.blocked ? 20 : 40
            Layout.rightMargin: root.blocked ? 20 : 40
            text: root.noInput ? qsTr("No microphone was found. To turn your voice into text, connect one or add an input in your sound settings")
                : root.denied ? qsTr("Looks like microphone access was denied. To turn your voice into text, you'll need to enable it in your sound settings")
                : qsTr("We need access to your microphone to turn your voice into beautiful text")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelSecondary
            font.pixelSize: Theme.subheadline
        }
        Text {
            // Nothing on this desktop opens the sound settings: say what to do without them.
            objectName: "settingsUnavailableNote"
            visible: root.blocked && permission.settingsUnavailable
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: qsTr("No sound settings program could be opened. Connect a microphone, or turn on an input with your desktop's sound tools; this page updates as soon as one appears")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelPrimary
            font.pixelSize: Theme.subheadline
        }
        Item { Layout.fillHeight: true }
        Unibutton {
            objectName: "pageButton"
            Layout.fillWidth: true
            kind: Unibutton.Primary
            label: root.status === MicrophonePermission.Granted ? qsTr("Next")
                 : root.blocked ? qsTr("Open Settings") : qsTr("Allow")
            hasAction: root.status !== MicrophonePermission.Granted
            onTriggered: {
                if (root.blocked) {
                    permission.openSettings()
                } else if (permission.request()) {
                    OnboardingManager.advancePage()
                }
            }
        }
    }
}
