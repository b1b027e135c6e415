import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The phone's screen surface: a rounded panel shaded from the surface colour to clear, with
// the island's capsule on top when asked, hosting its content below it. Content placed in
// it stacks under the capsule; an owner that gives the screen a size lays the content out to
// fill the rest (`contentArea`).
Item {
    id: root

    property bool showsCapsule: false
    property real surfaceOpacity: 0.1
    property bool dark: Theme.dark
    default property alias content: area.data
    readonly property Item contentArea: area
    readonly property color surfaceColor: TutorialColors.screenSurface(dark, surfaceOpacity)

    implicitWidth: Math.max(capsule.visible ? 108 : 0, area.childrenRect.width)
    implicitHeight: (capsule.visible ? 44 : 0) + area.childrenRect.height

    Rectangle {
        objectName: "surface"
        anchors.fill: parent
        radius: 38
        gradient: Gradient {
            GradientStop { position: 0; color: root.surfaceColor }
            GradientStop { position: 1; color: Qt.rgba(root.surfaceColor.r, root.surfaceColor.g, root.surfaceColor.b, 0) }
        }
    }

    Rectangle {
        id: capsule
        objectName: "screenCapsule"
        visible: root.showsCapsule
        width: 108
        height: 32
        radius: 16
        color: TutorialColors.screenCapsule
        y: 12
        anchors.horizontalCenter: parent.horizontalCenter
    }

    Item {
        id: area
        objectName: "screenContent"
        x: 0
        y: capsule.visible ? 44 : 0
        width: root.width
        height: root.height - y
    }
}
