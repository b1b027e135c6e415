import QtQuick
import Sonavra.Tutorials

// The Shortcuts app's icon as the illustrations show it: two stacked rounded layers on a
// violet-to-blue tile.
Rectangle {
    radius: width * 0.225
    gradient: Gradient {
        GradientStop { position: 0; color: TutorialColors.shortcutsIconStart }
        GradientStop { position: 1; color: TutorialColors.shortcutsIconEnd }
    }
    Rectangle {
        x: parent.width * 0.22; y: parent.height * 0.2
        width: parent.width * 0.45; height: width
        radius: width * 0.3
        rotation: 45
        color: Qt.rgba(1, 1, 1, 0.55)
    }
    Rectangle {
        x: parent.width * 0.33; y: parent.height * 0.35
        width: parent.width * 0.45; height: width
        radius: width * 0.3
        rotation: 45
        color: "white"
    }
}
