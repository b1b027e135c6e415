import QtQuick
import Sonavra.Components
import Sonavra.History

// The playback row of a recording: play/pause, the waveform bars that fill with the played
// colour and seek on a tap or drag, and the length.
Item {
    id: root
    objectName: "waveformPlayer"

    required property RecordingPlayback player
    property real maxWaveHeight: 20
    property real spacing: 1.5
    property bool playPauseTapped: false

    implicitHeight: Math.max(maxWaveHeight, 24)
    implicitWidth: 320

    HapticFeedback { haptic: Haptics.Select; trigger: root.playPauseTapped }

    Row {
        anchors.fill: parent
        spacing: 16

        Item {
            id: playButton
            objectName: "playPauseButton"
            width: 24
            height: parent.height
            SymbolIcon {
                anchors.centerIn: parent
                name: root.player.isPlaying ? "pause.fill" : "play.fill"
                pointSize: 18
                color: Theme.labelPrimary
            }
            TapHandler {
                onTapped: {
                    root.playPauseTapped = !root.playPauseTapped
                    root.player.togglePlayback()
                }
            }
        }

        Item {
            id: wave
            objectName: "waveformBars"
            width: parent.width - playButton.width - parent.spacing - (durationLabel.visible ? durationLabel.width + parent.spacing : 0)
            height: parent.height
            readonly property int count: root.player.bars.length
            readonly property real barWidth: count > 0 ? Math.max(0.5, (width - root.spacing * (count - 1)) / count) : 0

            Repeater {
                model: root.player.bars
                Rectangle {
                    required property int index
                    required property int modelData
                    objectName: "waveformBar"
                    x: index * (wave.barWidth + root.spacing)
                    anchors.verticalCenter: parent.verticalCenter
                    width: wave.barWidth
                    height: modelData
                    radius: width / 2
                    color: index < root.player.playedBarCount ? Theme.accentBlue : Theme.fillTertiary
                }
            }
            // The whole rectangle takes touches, the gaps too; a press seeks and so does every move.
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onPressed: mouse => root.player.seekToFraction(mouse.x, wave.width)
                onPositionChanged: mouse => root.player.seekToFraction(mouse.x, wave.width)
            }
        }

        Text {
            id: durationLabel
            objectName: "playerDuration"
            visible: root.player.hasDuration
            anchors.verticalCenter: parent.verticalCenter
            text: HistoryText.formatDuration(root.player.duration)
            font.pixelSize: 15
            font.weight: Font.Medium
            color: Theme.labelTertiary
        }
    }
}
