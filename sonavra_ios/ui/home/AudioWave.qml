import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Home

// The level display: thin bars that follow the input while recording, a travelling wave while
// the take starts or is processed, flat while idle, paused or done.
Item {
    id: wave
    objectName: "audioWave"

    property real componentHeight: 80
    property real barWidth: 2
    property real barSpacing: 2
    property color barColor: Theme.labelPrimary
    readonly property int recordingState: Recorder.recordingState
    readonly property bool live: AudioWaveMath.isLive(recordingState)
    readonly property int barCount: AudioWaveMath.barCount(width, barWidth, barSpacing)
    property real wavePhase: 0
    readonly property var barHeights: AudioWaveMath.heights(live ? recordingState : RecordingState.Ready,
                                                            Recorder.waveformSamples, barCount, componentHeight, wavePhase)

    implicitHeight: componentHeight
    height: componentHeight
    layer.enabled: true

    // One redraw per display frame while live; the phase comes from the clock, not a counter.
    Timer {
        interval: 16
        repeat: true
        running: wave.live && wave.visible
        triggeredOnStart: true
        onTriggered: wave.wavePhase = AudioWaveMath.currentPhase()
    }

    Row {
        objectName: "audioWaveBars"
        anchors.verticalCenter: parent.verticalCenter
        spacing: wave.barSpacing
        Repeater {
            model: wave.barCount
            Rectangle {
                required property int index
                readonly property real barHeight: wave.barHeights[index] ?? wave.componentHeight * 0.025
                objectName: "audioWaveBar"
                anchors.verticalCenter: parent.verticalCenter
                width: wave.barWidth
                height: barHeight
                radius: width / 2
                color: wave.barColor
                opacity: AudioWaveMath.barOpacity(barHeight, wave.componentHeight)
                Behavior on height {
                    enabled: wave.recordingState === RecordingState.Recording
                    NumberAnimation { duration: 200 * Theme.motion; easing.type: Easing.InOutQuad }
                }
            }
        }
    }
}
