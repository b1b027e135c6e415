import QtQuick
import Sonavra.Tutorials

// Dissolves the content under it into `color` towards one edge: an opaque band of `solid`
// (fraction of the height) at the top, then a ramp to clear at `clearAt`. Flipped with
// `fromBottom`. Drawn over the content, in the colour behind it, so it needs no mask.
Rectangle {
    id: fade

    property color backdrop: "white"
    property real solid: 0
    property real clearAt: 0.2
    property bool fromBottom: false

    gradient: Gradient {
        GradientStop { position: fade.fromBottom ? 1 - fade.clearAt : 0; color: fade.fromBottom ? "transparent" : fade.backdrop }
        GradientStop { position: fade.fromBottom ? 1 - fade.solid : fade.solid; color: fade.backdrop }
        GradientStop { position: fade.fromBottom ? 1 : fade.clearAt; color: fade.fromBottom ? fade.backdrop : "transparent" }
    }
}
