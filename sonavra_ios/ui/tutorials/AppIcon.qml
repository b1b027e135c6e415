import QtQuick
import Sonavra.Foundation
import Sonavra.Tutorials

// The app's icon as the illustrations show it: the white triangle mark on the blue tile.
Rectangle {
    radius: width * 0.225
    gradient: Gradient {
        GradientStop { position: 0; color: TutorialColors.appIconStart }
        GradientStop { position: 1; color: TutorialColors.appIconEnd }
    }
    SonaTriangle {
        anchors.centerIn: parent
        width: parent.width * 0.55
        height: width
        color: "white"
    }
}
