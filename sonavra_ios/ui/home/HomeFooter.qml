import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Home

// The bottom controls: the record button between Cancel and Pause or Resume, and above them,
// while idle, the hint that the history lies below until the user has learned to raise it.
Item {
    id: footer
    objectName: "homeFooter"

    required property HomeOverlayManager overlayManager
    // Whether a history list lies under the overlay to be raised.
    property bool hasHistory: true
    readonly property int recordingState: Recorder.recordingState
    readonly property int historyHintDismissCount: HomeCounters.historyHintDismissCount
    readonly property bool showsHint: hasHistory && recordingState === RecordingState.Ready
                                      && !overlayManager.hasExpandedOverlayThisSession && historyHintDismissCount <= 4
    property bool cancelTapped: false
    property bool pauseTapped: false
    property bool resumeTapped: false
    readonly property alias recordButton: recordButton

    signal confirmCancel()

    implicitHeight: column.implicitHeight

    function cancelTap() {
        cancelTapped = !cancelTapped
        if (recordingState === RecordingState.Recording || recordingState === RecordingState.Paused)
            confirmCancel()
        else
            Recorder.cancel()
    }
    function pauseTap() {
        pauseTapped = !pauseTapped
        if (recordingState === RecordingState.Recording)
            Recorder.setRecordingState(RecordingState.Paused, true)
    }
    function resumeTap() {
        resumeTapped = !resumeTapped
        if (recordingState === RecordingState.Paused)
            Recorder.setRecordingState(RecordingState.Recording, true)
    }

    Column {
        id: column
        width: parent.width
        spacing: 0

        Row {
            objectName: "historyHint"
            visible: footer.showsHint
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            bottomPadding: 16
            SymbolIcon { name: "chevron.up.2"; width: 16; height: 16; color: Theme.labelSecondary; pointSize: Theme.subheadline }
            Text { text: qsTr("Swipe up to see your history"); color: Theme.labelSecondary; font.pixelSize: Theme.subheadline }
            SymbolIcon { name: "chevron.up.2"; width: 16; height: 16; color: Theme.labelSecondary; pointSize: Theme.subheadline }
        }

        Item {
            width: parent.width
            height: 68

            Row {
                anchors.fill: parent
                Item {
                    width: parent.width / 3
                    height: parent.height
                    Text {
                        objectName: "cancelButton"
                        anchors.centerIn: parent
                        visible: footer.recordingState !== RecordingState.Ready
                                 && footer.recordingState !== RecordingState.Complete
                        text: qsTr("Cancel")
                        color: Theme.labelSecondary
                        font.pixelSize: 17
                        TapHandler { onTapped: footer.cancelTap() }
                        HapticFeedback { haptic: Haptics.Destructive; trigger: footer.cancelTapped }
                    }
                }
                Item { width: parent.width / 3; height: parent.height }
                Item {
                    width: parent.width / 3
                    height: parent.height
                    SymbolIcon {
                        objectName: "pauseButton"
                        anchors.centerIn: parent
                        visible: footer.recordingState === RecordingState.Recording
                        width: 26.4
                        height: 26.4
                        name: "pause.fill"
                        color: Theme.labelSecondary
                        pointSize: 26.4
                        TapHandler { margin: 9; onTapped: footer.pauseTap() }
                        HapticFeedback { haptic: Haptics.Action; trigger: footer.pauseTapped }
                    }
                    Text {
                        objectName: "resumeButton"
                        anchors.centerIn: parent
                        visible: footer.recordingState === RecordingState.Paused
                        text: qsTr("Resume")
                        color: Theme.labelPrimary
                        font.pixelSize: 17
                        TapHandler { onTapped: footer.resumeTap() }
                        HapticFeedback { haptic: Haptics.Action; trigger: footer.resumeTapped }
                    }
                }
            }

            RecordingButton {
                id: recordButton
                anchors.centerIn: parent
                recordingState: footer.recordingState
                scale: footer.overlayManager.recordButtonScale
                onAction: AppController.toggleRecording().then(() => recordButton.model.follow())
            }
        }
    }
}
