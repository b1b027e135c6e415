import QtQuick
import Sonavra.Tutorials

// Dissolves the content under it into `color` towards one edge: an opaque band of `solid`
// (fraction of the height) at the top, then a ramp to clear at `clearAt`. Flipped with
// `fromBottom`. Drawn over the content, in the colour behind it, so it needs no mask.
Rectangle {
    property color backdrop: "white"
    property real solid: 0
    property real clearAt: 0.2
    property bool fromBottom: false

    color: "transparent"
    gradient: Gradient {
        GradientStop { position: fromBottom ? 1 - clearAt : 0; color: fromBottom ? "transparent" : backdrop }
        GradientStop { position: fromBottom ? 1 - solid : solid; color: backdrop }
        GradientStop { position: fromBottom ? 1 : clearAt; color: fromBottom ? backdrop : "transparent" }
    }
}
