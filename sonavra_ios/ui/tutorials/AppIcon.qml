import QtQuick
import Sonavra.Foundation
import Sonavra.Tutorials

// The app's icon as the illustrations show it: the white triangle mark on the blue tile.
Rectangle {
    radius: width * 0.225
    gradient: Gradient {
        GradientStop { position: 0; color: "#48A8FF" }
        GradientStop { position: 1; color: "#0089FF" }
    }
    SonaTriangle {
        anchors.centerIn: parent
        width: parent.width * 0.55
        height: width
        color: "white"
    }
}
