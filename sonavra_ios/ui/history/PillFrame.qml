import QtQuick
import Sonavra.Components

// The pill look of the recording screen's bottom bar: content padded 18 points on a capsule,
// card white with a faint shadow in light mode, a tinted capsule in dark mode. With an
// `outlineColor` it is an outlined capsule instead.
Item {
    id: frame

    default property alias content: holder.data
    property color outlineColor: "transparent"
    readonly property bool outlined: outlineColor.a > 0

    implicitWidth: holder.childrenRect.width + 36
    implicitHeight: holder.childrenRect.height + 36

    SoftShadow {
        anchors.fill: capsule
        visible: !Theme.dark && !frame.outlined
        radius: capsule.radius
        color: Qt.rgba(0, 0, 0, 0.03)
        blur: 12
        offsetY: 3
    }
    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: frame.outlined ? "transparent" : Theme.pillFill
        border.width: frame.outlined ? 1 : 0
        border.color: Qt.alpha(frame.outlineColor, 0.3)
    }
    Item {
        id: holder
        x: 18
        y: 18
        width: frame.width - 36
        height: frame.height - 36
    }
}
