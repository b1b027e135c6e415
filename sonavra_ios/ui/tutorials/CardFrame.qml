import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The instruction card a tutorial card is drawn in, with what the illustrations inside it
// read: the scheme they draw in and the card's surface colour, which their fades dissolve into.
InstructionCard {
    property bool dark: Theme.dark
    // The card's fill is translucent in the dark scheme: fades dissolve into what it shows over
    // the page, not into the fill alone, or the picture shows through them.
    readonly property color surface: Qt.tint(Theme.surfaceBase, Theme.surfaceCard)
}
