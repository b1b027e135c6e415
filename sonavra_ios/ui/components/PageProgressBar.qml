import QtQuick
import Sonavra.Components

// The onboarding page indicator: a small capsule per page, the current one a wider pill that
// fills with `subprogress` (0…1, negative for none).
Row {
    id: root

    property int current: 0
    property int total: 0
    property real subprogress: -1
    readonly property bool hasSubprogress: subprogress >= 0 || subprogress < -1

    padding: 16
    spacing: 8

    Repeater {
        model: Math.max(0, root.total)
        Rectangle {
            id: segment
            required property int index
            objectName: "pageSegment"
            readonly property bool done: index < root.current
            readonly property bool isCurrent: index === root.current
            width: isCurrent ? 28 : 8
            height: 8
            radius: 4
            color: done || (isCurrent && !root.hasSubprogress) ? Theme.labelSecondary : Theme.fillTertiary
            Behavior on width {
                SpringAnimation { spring: 4.5; damping: 0.35; epsilon: 0.25; duration: 350 * Theme.motion }
            }
            Rectangle {
                objectName: "pageFill"
                visible: segment.isCurrent && root.hasSubprogress
                height: 8
                radius: 4
                width: ComponentMath.pageFill(root.subprogress, 28)
                color: Theme.labelSecondary
                Behavior on width {
                    SpringAnimation { spring: 4.5; damping: 0.35; epsilon: 0.25; duration: 350 * Theme.motion }
                }
            }
        }
    }
}
