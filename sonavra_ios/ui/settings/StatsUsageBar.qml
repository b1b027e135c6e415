import QtQuick
import Sonavra.Components

// A thin bar with its label right after it; `labelGutter` keeps room for the label at full length.
Item {
    id: root
    property real ratio: 0
    property string label
    property real labelGutter: 72
    readonly property real trackWidth: width
    readonly property real clampedRatio: ratio <= 0 ? 0 : (ratio > 1 ? 1 : ratio)

    implicitHeight: labelText.implicitHeight

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Rectangle {
            objectName: "usageCapsule"
            anchors.verticalCenter: parent.verticalCenter
            width: root.clampedRatio * Math.max(root.trackWidth - root.labelGutter, 0)
            height: 5
            radius: 2.5
            color: Theme.labelQuaternary
        }
        Text {
            id: labelText
            objectName: "usageLabel"
            text: root.label
            font.pixelSize: Theme.caption
            color: Theme.labelSecondary
        }
    }
}
