import QtQuick
import Sonavra.Components

// Where the keyboard focus is: a ring in the accent colour just outside the control that holds
// it. Controls show it for focus that came from the keyboard; a click never draws it.
Rectangle {
    id: ring
    objectName: "focusRing"

    property bool shown: false
    // The control's own corner radius; the ring follows it at its distance.
    property real controlRadius: 8
    property real gap: 3

    anchors.fill: parent
    anchors.margins: -gap
    radius: controlRadius + gap
    color: "transparent"
    border.width: 2
    border.color: Theme.accentBlue
    visible: shown
    z: 100
}
