import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// Control Center in edit mode: a grid of control tiles with their edit marks above two rows
// of empty slots, every length a fraction of the width.
Item {
    id: root

    property bool dark: Theme.dark
    property color foreground: TutorialColors.label(dark)
    readonly property real u: width / 24
    readonly property real c: (width - 3 * u) / 4

    implicitHeight: 4 * c + 3 * u
    height: implicitHeight

    Column {
        width: root.width
        spacing: root.u
        Row {
            spacing: root.u
            MockControlWidget { objectName: "controlTile"; width: 2 * root.c + root.u; height: root.c; opacityBackground: 0.15; dark: root.dark; foreground: root.foreground }
            Repeater {
                model: 2
                MockControlWidget { objectName: "controlTile"; width: root.c; height: root.c; opacityBackground: 0.15; dark: root.dark; foreground: root.foreground }
            }
        }
        Row {
            spacing: root.u
            Repeater {
                model: 4
                MockControlWidget { objectName: "controlTile"; width: root.c; height: root.c; opacityBackground: 0.15; dark: root.dark; foreground: root.foreground }
            }
        }
        Repeater {
            model: 2
            Row {
                spacing: root.u
                Repeater {
                    model: 4
                    Rectangle {
                        objectName: "emptySlot"
                        width: root.c
                        height: root.c
                        radius: width / 2
                        color: "transparent"
                        border.width: Math.max(0.5, root.u / 10)
                        border.color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, 0.1)
                    }
                }
            }
        }
    }
}
