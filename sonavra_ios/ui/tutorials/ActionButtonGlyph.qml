import QtQuick
import Sonavra.Tutorials

// The Action button's glyph: the small side button drawn upright with a ring around it.
Item {
    property color color: "white"
    Rectangle {
        anchors.centerIn: parent
        width: parent.height * 0.55
        height: parent.height
        radius: width / 2
        color: "transparent"
        border.width: Math.max(1, parent.height * 0.12)
        border.color: parent.color
        Rectangle {
            anchors.centerIn: parent
            width: parent.width * 0.35
            height: parent.height * 0.45
            radius: width / 2
            color: parent.border.color
        }
    }
}
