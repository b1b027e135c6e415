import QtQuick
import Sonavra.Components

// A bar filling `ratio` of the measured track (clamped to 0…1); the rest of the track is empty.
Item {
    id: root
    property real ratio: 0
    property color color: Theme.accentBlue
    property real barHeight: 28
    property real cornerRadius: 4
    readonly property real trackWidth: width
    readonly property real clampedRatio: ratio <= 0 ? 0 : (ratio > 1 ? 1 : ratio)

    implicitHeight: barHeight

    Rectangle {
        objectName: "bar"
        width: root.trackWidth * root.clampedRatio
        height: root.barHeight
        radius: Math.min(root.cornerRadius, width / 2)
        color: root.color
        visible: width > 0
    }
}
