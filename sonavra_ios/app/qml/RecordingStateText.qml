import QtQuick
import Sonavra.State

// The recorder's state in words, as the placeholder roots show it.
Text {
    objectName: "recordingState"
    color: "#b0b8c0"
    font.pixelSize: 18
    text: {
        switch (Recorder.recordingState) {
        case RecordingState.Initializing: return qsTr("Initializing...")
        case RecordingState.Ready: return qsTr("Ready")
        case RecordingState.Recording: return qsTr("Recording")
        case RecordingState.Paused: return qsTr("Paused")
        case RecordingState.Processing: return qsTr("Processing...")
        case RecordingState.Printing: return qsTr("Printing")
        case RecordingState.Complete: return qsTr("Complete")
        }
        return ""
    }
}
