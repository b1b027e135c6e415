import QtQuick
import Sonavra.Components
import Sonavra.State
import Sonavra.Tutorials

// The one full-width button every page goes on with. With a gate it stays locked for that long
// after it comes on screen, its enabled look sweeping in from the leading edge; only a gate that
// ran its full time unlocks it (leaving the screen before that keeps it locked). The button
// takes the keyboard focus as one control, locked or not: Tab reaches it during the gate, the
// ring stays around it when it unlocks, and Space or Enter press it once it has.
Item {
    id: root

    enum Kind { Primary, Secondary }

    property string label
    property int kind: Unibutton.Primary
    property int gate: -1 // ms; below 0 means an ordinary button
    // With an action of its own a tap emits `triggered` instead of advancing the flow.
    property bool hasAction: false
    property bool unlocked: false
    readonly property bool gated: gate >= 0
    readonly property real gateProgress: !gated || unlocked ? 1 : sweep.value
    readonly property bool acceptsTaps: enabled && (!gated || unlocked)

    signal tapped()
    signal triggered()

    implicitHeight: Theme.controlHeight
    implicitWidth: 200
    // While locked the button itself is the one focus stop (its looks are drawn, not focusable);
    // when the gate opens the focus passes to the enabled button, so Space and Enter work at once.
    activeFocusOnTab: gated && !unlocked
    onUnlockedChanged: {
        if (unlocked && activeFocus)
            active.forceActiveFocus(Qt.TabFocusReason)
    }

    function press() {
        if (!acceptsTaps)
            return
        Haptics.play(Haptics.Tap)
        tapped()
        if (hasAction)
            triggered()
        else
            OnboardingManager.advancePage()
    }

    StepPlayer {
        id: player
        objectName: "gatePlayer"
        // Step 0 lasts the gate; reaching step 1 while still running is the end of the wait.
        startDelay: 0
        durations: [Math.max(root.gate, 0), 1000000]
        running: root.gated && !root.unlocked && root.visible
        resetOnStop: true
        onStepChanged: {
            if (step === 1 && running && root.gated)
                root.unlocked = true
        }
    }

    SonaButton {
        id: locked
        anchors.fill: parent
        visible: root.gated && !root.unlocked
        enabled: false
        focusPolicy: Qt.NoFocus
        text: root.label
    }

    SonaButton {
        id: active
        objectName: "unibutton"
        anchors.fill: parent
        visible: !locked.visible
        enabled: root.enabled
        focusPolicy: Qt.NoFocus
        text: root.label
        appearance: root.kind === Unibutton.Primary ? SonaButton.Primary : SonaButton.Secondary
        onClicked: root.press()
    }

    FocusRing {
        shown: root.activeFocus
        controlRadius: root.height / 2
    }

    // The gate's sweep: the enabled look grows over the locked one for the gate's duration.
    Item {
        visible: locked.visible
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * sweep.value
        clip: true
        SonaButton {
            width: root.width
            height: root.height
            enabled: true
            focusPolicy: Qt.NoFocus
            text: root.label
            appearance: root.kind === Unibutton.Primary ? SonaButton.Primary : SonaButton.Secondary
        }
        QtObject {
            id: sweep
            property real value: 0
        }
        NumberAnimation {
            target: sweep
            property: "value"
            from: 0
            to: 1
            duration: Math.max(root.gate, 0) * Theme.motion
            running: player.running
        }
    }

    KeyFocus {
        objectName: "unibuttonFocus"
        enabled: root.enabled
        controlRadius: root.height / 2
        onActivated: root.press()
    }
}
