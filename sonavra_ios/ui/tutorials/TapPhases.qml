import QtQuick
import Sonavra.Tutorials

// The endless press of a button or tile on the shortcut cards: at rest 1.6 s, pressed in
// quickly under an appearing marker, the marker lifting 0.12 s later while the button stays
// down, then the button springs back. Steps: 0 idle, 1 down, 2 hold, 3 back at rest.
StepPlayer {
    id: player

    readonly property bool pressed: playing && (step === 1 || step === 2)
    readonly property real buttonScale: pressed ? 0.96 : 1
    readonly property int tapStep: !playing ? MockTapIndicator.Idle : step === 1 ? MockTapIndicator.Touch
                                  : step === 2 ? MockTapIndicator.Lift : MockTapIndicator.Idle

    startDelay: 0
    // The press spring settles in about 0.18 s, the marker waits 0.12 s and lifts over 0.25 s,
    // the spring back takes about 0.35 s before the next rest.
    durations: [1600, 300, 250, 350]
}
