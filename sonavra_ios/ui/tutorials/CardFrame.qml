import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The instruction card a tutorial card is drawn in, with what the illustrations inside it
// read: the scheme they draw in and the card's surface colour, which their fades dissolve into.
InstructionCard {
    property bool dark: Theme.dark
    readonly property color surface: Theme.surfaceCard
}
