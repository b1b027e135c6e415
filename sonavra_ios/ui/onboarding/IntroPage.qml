import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// Opens the shortcut section with a looping demonstration on a phone: in the Action Button
// flow an arrow presses the side button, in the Control Center flow a finger taps the app's
// control; then the Dynamic Island shows the recording. "Setup" unlocks after one cycle.
Item {
    id: root

    property bool actionButton: false

    enum Step { Idle, Touch, Lift, Recording }

    readonly property int step: script.step
    readonly property bool recording: step === IntroPage.Recording

    // Action Button flow: the phone stands at 30 % / 45 % of the width, only its upper left
    // part in view, the arrow pointing at the side button.
    readonly property real phoneOffsetXFraction: 0.3
    readonly property real phoneOffsetYFraction: 0.45
    readonly property real arrowGapFraction: 0.15
    readonly property real actionButtonYFraction: 0.225
    readonly property real arrowWidth: 24
    // Control Center flow: the phone centred at the bottom, pushed down by a fifth of its height.
    readonly property real horizontalPadding: 28

    readonly property real phoneWidth: actionButton ? Math.max(width, 0) : Math.max(width - 2 * horizontalPadding, 0)
    readonly property real phoneHeight: phoneWidth * 695 / 337

    clip: true

    StepPlayer {
        id: script
        objectName: "introScript"
        running: root.visible
        resetOnStop: true
        startDelay: 0
        durations: [Motion.mediumDuration, Motion.mediumDuration, Motion.mediumDuration, Motion.longDuration]
    }

    Item {
        id: phone
        objectName: "introPhone"
        visible: root.phoneWidth > 0
        width: root.phoneWidth
        height: root.phoneHeight
        x: root.actionButton ? root.phoneOffsetXFraction * root.width : root.horizontalPadding
        y: root.actionButton ? root.phoneOffsetYFraction * root.width : root.height - root.phoneHeight + 0.2 * root.phoneHeight

        MockPhoneChassis { anchors.fill: parent }

        MockControlCenter {
            objectName: "introControlCenter"
            visible: !root.actionButton
            x: 28
            y: 96
            width: parent.width - 56
            fillOpacity: 0.1
            isAnimating: true
            showsSonaButton: true
            externalStep: root.step === IntroPage.Touch ? MockTapIndicator.Touch
                        : root.step === IntroPage.Lift ? MockTapIndicator.Lift : MockTapIndicator.Idle
        }

        MockDynamicIsland {
            objectName: "introIsland"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 24
            state: root.recording ? MockDynamicIsland.Compact : MockDynamicIsland.Blank
            triangle: root.recording
            recordingDot: root.recording
            availableWidth: 0
        }

        SymbolIcon {
            objectName: "introArrow"
            visible: root.actionButton
            // Pointing from a gap, then touching the side while pressing.
            x: root.step === IntroPage.Lift ? -root.arrowWidth : -root.arrowGapFraction * root.width
            y: root.phoneHeight * root.actionButtonYFraction - 10
            width: root.arrowWidth
            height: root.arrowWidth
            name: "arrow.right"
            color: Theme.accentBlue
            opacity: root.step === IntroPage.Touch || root.step === IntroPage.Lift ? 1 : 0
            Behavior on x { enabled: Motion.animated; StepAnimation { } }
        }
    }

    Text {
        objectName: "introTitle"
        anchors.top: parent.top
        anchors.topMargin: 40
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: root.actionButton ? 24 : 40
        anchors.rightMargin: root.actionButton ? 24 : 40
        text: root.actionButton ? qsTr("Dictate with the Action Button") : qsTr("Dictate with the Shortcut")
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.labelPrimary
        font.pixelSize: Theme.largeTitle
        font.weight: Font.DemiBold
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: setup.height + 32
        color: Theme.surfaceBase
        Unibutton {
            id: setup
            objectName: "setupButton"
            anchors.fill: parent
            anchors.margins: 16
            label: qsTr("Setup")
            kind: Unibutton.Secondary
            gate: script.passDuration
        }
    }
}
