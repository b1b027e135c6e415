import QtQuick
import Sonavra.Tutorials

// The shared tap rhythm as a player: step 0 idle (1.5 s), 1 touch (0.75 s), 2 lift (0.75 s),
// after a first rest of `startDelay`. The step numbers are those of MockTapIndicator.Step.
StepPlayer {
    durations: [Motion.longDuration, Motion.mediumDuration, Motion.mediumDuration]
    startDelay: Motion.shortDuration
}
