import QtQuick
import Sonavra.Components

// The hairline between two rows of a grouped card, inset 20 on both sides.
Item {
    implicitHeight: 1

    Rectangle {
        x: 20
        width: parent.width - 40
        height: 1
        color: Theme.separatorLine
    }
}
