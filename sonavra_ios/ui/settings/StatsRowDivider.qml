import QtQuick
import Sonavra.Components

// The hairline between the rows of a statistics card.
Rectangle {
    implicitHeight: 1
    height: 1
    color: Theme.separatorLine
}
