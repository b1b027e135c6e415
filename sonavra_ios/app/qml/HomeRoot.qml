import QtQuick
import Sonavra.State

// Stands in for the home screen: the app's name and the recording state.
Rectangle {
    objectName: "Home"
    color: "#101418"

    Column {
        anchors.centerIn: parent
        spacing: 12
        Text {
            objectName: "appName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppController.displayName
            color: "white"
            font.pixelSize: 28
        }
        RecordingStateText {
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
