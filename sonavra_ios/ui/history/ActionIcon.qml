import QtQuick
import Sonavra.Components

// An icon of the recording screen's action group; its whole square takes the tap.
Item {
    id: root

    property string symbol
    signal tapped()

    implicitWidth: 24
    implicitHeight: 24
    opacity: enabled ? 1 : 0.4

    SymbolIcon {
        anchors.centerIn: parent
        name: root.symbol
        pointSize: 20
        color: Theme.labelPrimary
    }
    TapHandler { onTapped: root.tapped() }
    KeyFocus {
        anchors.margins: -6
        controlRadius: height / 2
        onActivated: root.tapped()
    }
}
