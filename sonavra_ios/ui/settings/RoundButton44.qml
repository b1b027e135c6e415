import QtQuick
import Sonavra.Components

// A round 44-point icon button on a faint grey disc, as in the editor's header.
HapticButton {
    id: root

    property string symbol
    property color symbolColor: Theme.labelSecondary

    implicitWidth: 44
    implicitHeight: 44
    background: Rectangle {
        radius: width / 2
        color: Theme.fillTertiary
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: root.symbol
            color: root.symbolColor
            pointSize: Theme.title3
        }
    }
}
