import QtQuick
import Sonavra.Keyboard

// Bars that follow the app's live input level, redrawn 24 times a second.
Item {
    id: wave
    property color color: "white"
    property int barCount: 6
    property var heights: []

    RecordingWaveModel { id: model; barCount: wave.barCount }

    Timer {
        interval: 1000 / 24
        repeat: true
        running: wave.visible
        triggeredOnStart: true
        onTriggered: wave.heights = model.heights(wave.height)
    }

    Row {
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: wave.barCount
            Rectangle {
                required property int index
                width: 2
                height: wave.heights.length > index ? wave.heights[index] : 2
                radius: 1
                color: wave.color
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
