import QtQuick
import QtQuick.Controls
import Sonavra.State
import Sonavra.Components
import Sonavra.Home

// The transcript area: the live transcript of a realtime mode, or the level wave with the
// recorder's text under it; a tap on a finished take opens it.
Item {
    id: content
    objectName: "homeContent"

    property bool modeSelectorIsOpen: false
    property real contentPaddingTop: 0
    property real contentPaddingBottom: 0
    readonly property real audioWaveHeight: 100
    readonly property int fadeDuration: 200 * Theme.motion

    readonly property var activeMode: ModeManager.activeMode
    readonly property bool isRealtime: activeMode.realtimeOutput && ModelManager.hasModel(activeMode.voiceModelID)
                                       && ModelManager.model(activeMode.voiceModelID).supportsRealtime
    readonly property int recordingState: Recorder.recordingState
    readonly property bool hasSession: Recorder.hasCaptureSession
    readonly property string displayText: Recorder.displayText
    readonly property real transcriptOpacity: isRealtime ? (hasSession ? 1 : 0) : (displayText.length === 0 ? 0 : 1)
    readonly property real audioLevel: AudioWaveMath.audioLevel(Recorder.waveformSamples)
    readonly property bool isShimmering: isRealtime && recordingState === RecordingState.Printing
    readonly property bool isFinalized: hasSession && isRealtime && displayText.length > 0
                                        && recordingState !== RecordingState.Recording
                                        && recordingState !== RecordingState.Printing
    readonly property bool animating: recordingState === RecordingState.Recording
    readonly property string animationInput: String(isRealtime) + "|" + hasSession + "|" + recordingState + "|" + animating + "|" + displayText
    property bool transcriptionTapped: false
    readonly property alias animator: animator

    RealtimeTextAnimator {
        id: animator
    }

    function resetRealtime() {
        animator.reset()
    }
    function applyAnimationInput() {
        if (!isRealtime) {
            resetRealtime()
            return
        }
        if (hasSession) {
            animator.update(displayText, animating)
            if (animating)
                flick.contentY = Math.max(0, flick.contentHeight - flick.height)
            else if (recordingState === RecordingState.Printing)
                flick.contentY = 0
        } else {
            resetRealtime()
        }
    }
    // Live text is coalesced: only an input that stands for one update interval reaches the
    // animator; other states apply on the next turn.
    onAnimationInputChanged: {
        if (animating) {
            pending.restart()
        } else {
            pending.stop()
            applyAnimationInput()
        }
    }
    Component.onCompleted: applyAnimationInput()

    Timer {
        id: pending
        interval: 33
        onTriggered: content.applyAnimationInput()
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: content.isRealtime ? content.contentPaddingTop : content.contentPaddingTop + 60
        opacity: content.modeSelectorIsOpen ? 0.4 : 1
        Behavior on opacity { NumberAnimation { duration: content.fadeDuration; easing.type: Easing.OutQuad } }

        Flickable {
            id: flick
            objectName: "transcriptScroll"
            anchors.fill: parent
            clip: true
            interactive: content.recordingState !== RecordingState.Printing
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                width: flick.width
                topPadding: content.isRealtime ? 16 : content.audioWaveHeight + 60
                bottomPadding: content.isRealtime ? content.contentPaddingBottom + 100 : content.contentPaddingBottom * 2

                Item {
                    id: block
                    objectName: "transcriptBlock"
                    width: column.width
                    height: content.isRealtime ? Math.max(realtime.contentHeight, 44) : plain.implicitHeight
                    opacity: content.transcriptOpacity
                    Behavior on opacity { NumberAnimation { duration: content.fadeDuration; easing.type: Easing.OutQuad } }

                    RealtimeTextView {
                        id: realtime
                        x: 16
                        width: parent.width - 32
                        visible: content.isRealtime
                        htmlBody: animator.htmlBody
                        audioLevel: content.audioLevel
                        isShimmering: content.isShimmering
                        isFinalized: content.isFinalized
                    }
                    Text {
                        id: plain
                        objectName: "transcriptText"
                        x: 16
                        width: parent.width - 32
                        visible: !content.isRealtime
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        color: Theme.labelPrimary
                        font.pixelSize: Theme.title2
                        text: content.displayText
                    }
                    TapHandler {
                        onTapped: {
                            if (!Recorder.hasCompletedRecording)
                                return
                            content.transcriptionTapped = !content.transcriptionTapped
                            RouteManager.navigateToRecording(Recorder.completedRecording)
                        }
                    }
                    HapticFeedback {
                        haptic: Haptics.Select
                        trigger: content.transcriptionTapped
                    }
                }
            }
        }

        // The top fade of a realtime transcript scrolled away from its start.
        PivotingGradient {
            visible: content.isRealtime
            anchors.left: parent.left
            anchors.right: parent.right
            height: 120
            color: Theme.surfaceBase
            pivot: 0.4
            startPoint: Qt.point(0.5, 0)
            endPoint: Qt.point(0.5, 1)
            opacity: flick.contentY > 0 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: content.fadeDuration; easing.type: Easing.OutQuad } }
        }

        AudioWave {
            visible: !content.isRealtime
            anchors.left: parent.left
            anchors.right: parent.right
            componentHeight: 80
            barColor: Theme.labelSecondary
            height: content.audioWaveHeight
        }
    }
}
