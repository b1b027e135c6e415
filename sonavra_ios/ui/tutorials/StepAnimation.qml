import QtQuick
import Sonavra.Tutorials

// The animation a step change is made with; `kind` is one of the Motion kinds.
NumberAnimation {
    property int kind: Motion.easeOut

    duration: kind === Motion.settleSpring ? 500 : kind === Motion.tapSpring ? 330 : kind === Motion.selection ? 100 : 250
    easing.type: kind === Motion.settleSpring ? Easing.OutCubic : kind === Motion.tapSpring ? Easing.OutBack : Easing.BezierSpline
    easing.overshoot: 2.2
    easing.bezierCurve: Motion.easeOutCurve
}
