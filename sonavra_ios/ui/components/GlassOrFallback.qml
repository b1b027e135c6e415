import QtQuick
import Sonavra.Components

// The surface behind a control: the platform's glass where it exists, else `fallback` in the
// same shape. No desktop offers that glass, so the fallback is what draws; `tint` and
// `interactive` only matter on the glass path.
Rectangle {
    property color fallback: "transparent"
    property color tint: "transparent"
    property bool interactive: false
    readonly property bool glass: Theme.glassEffectAvailable && !Theme.glassEffectDisabled

    color: fallback
}
