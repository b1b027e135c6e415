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
            AppController.pauseRecording()
    }
    function resumeTap() {
        resumeTapped = !resumeTapped
        if (recordingState === RecordingState.Paused)
            AppController.resumeRecording()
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

        // Cancel, the record button, then Pause or Resume: declared in the order they read, so
        // Tab walks them left to right. Each side control answers on a 44 x 44 target at least.
        Item {
            width: parent.width
            height: 68

            HapticButton {
                objectName: "cancelButton"
                x: (parent.width / 3 - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                visible: footer.recordingState !== RecordingState.Ready
                         && footer.recordingState !== RecordingState.Complete
                text: qsTr("Cancel")
                haptic: Haptics.Destructive
                implicitWidth: Math.max(44, implicitContentWidth + 16)
                implicitHeight: 44
                focusRadius: height / 2
                contentItem: Text {
                    text: qsTr("Cancel")
                    color: Theme.labelSecondary
                    font.pixelSize: Theme.body
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: footer.cancelTap()
            }

            RecordingButton {
                id: recordButton
                anchors.centerIn: parent
                recordingState: footer.recordingState
                scale: footer.overlayManager.recordButtonScale
                onAction: AppController.toggleRecording().then(() => recordButton.model.follow())
            }

            HapticButton {
                objectName: "pauseButton"
                x: parent.width * 2 / 3 + (parent.width / 3 - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                visible: footer.recordingState === RecordingState.Recording
                haptic: Haptics.Action
                implicitWidth: 44
                implicitHeight: 44
                focusRadius: height / 2
                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        width: 26.4
                        height: 26.4
                        name: "pause.fill"
                        color: Theme.labelSecondary
                        pointSize: 26.4
                    }
                }
                onClicked: footer.pauseTap()
            }
            HapticButton {
                objectName: "resumeButton"
                x: parent.width * 2 / 3 + (parent.width / 3 - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                visible: footer.recordingState === RecordingState.Paused
                text: qsTr("Resume")
                haptic: Haptics.Action
                implicitWidth: Math.max(44, implicitContentWidth + 16)
                implicitHeight: 44
                focusRadius: height / 2
                contentItem: Text {
                    text: qsTr("Resume")
                    color: Theme.labelPrimary
                    font.pixelSize: Theme.body
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: footer.resumeTap()
            }
        }
    }
}
