import QtQuick

// Stands in for the home screen: the app's name and the recording state.
Rectangle {
    objectName: "Home"
    property QtObject controller
    color: "#101418"

    Column {
        anchors.centerIn: parent
        spacing: 12
        Text {
            objectName: "appName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Qt.application.displayName || Qt.application.name
            color: "white"
            font.pixelSize: 28
        }
        Text {
            objectName: "recordingState"
            anchors.horizontalCenter: parent.horizontalCenter
            text: controller ? controller.recordingState : ""
            color: "#b0b8c0"
            font.pixelSize: 18
        }
    }
}
