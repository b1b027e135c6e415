import QtQuick
import Sonavra.Components

// The chosen-entry badge: a white check on a blue disc, 22 by 22.
Rectangle {
    implicitWidth: 22
    implicitHeight: 22
    radius: width / 2
    color: Theme.accentBlue

    SymbolIcon {
        anchors.centerIn: parent
        width: parent.width * 0.6
        height: width
        name: "checkmark"
        color: Theme.pureWhite
    }
}
