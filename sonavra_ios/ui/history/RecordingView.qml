import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.History

// The detail page of one stored recording: its transcript (or the language model's text) to
// select and copy, its length, and a delete with confirmation. Closes back to the list.
Rectangle {
    id: view
    objectName: "recordingView"

    property var recording
    // "original" or "processed"; a recording with a language-model text opens on that.
    property string displayMode: recording && recording.hasLlmResult ? "processed" : "original"
    property bool deleteIsAsked: false
    readonly property string displayedText: {
        if (!recording)
            return ""
        if (displayMode === "processed")
            return recording.llmResult
        return recording.result.length > 0 ? recording.result : recording.rawResult
    }
    readonly property bool hasText: displayedText.trim().length > 0

    color: Theme.surfaceBase

    function close() {
        RouteManager.pop()
    }
    function deleteRecording() {
        HistoryManager.deleteRecording(recording.id)
        RouteManager.pop()
    }

    ModalHost {
        anchors.fill: parent
        isDisplayed: view.deleteIsAsked
        onDismissed: view.deleteIsAsked = false
        card: Component {
            AlertModal {
                objectName: "confirmDeleteAlert"
                symbol: "trash.fill"
                title: qsTr("Delete this recording?")
                message: qsTr("This recording will be permanently deleted. This action cannot be undone.")
                ModalButton { role: ModalButton.Cancel }
                ModalButton { objectName: "confirmDelete"; text: qsTr("Delete"); appearance: SonaButton.Danger; onTriggered: view.deleteRecording() }
            }
        }

        Item {
            anchors.fill: parent

            Row {
                id: header
                objectName: "recordingHeader"
                x: 16
                y: 16
                width: parent.width - 32
                height: 44
                SonaButton {
                    id: closeButton
                    objectName: "closeButton"
                    appearance: SonaButton.Toolbar
                    layout: SonaButton.Compact
                    symbol: "chevron.left"
                    text: qsTr("Close")
                    onClicked: view.close()
                }
                Item { width: header.width - closeButton.width - deleteButton.width; height: 1 }
                SonaButton {
                    id: deleteButton
                    objectName: "deleteButton"
                    appearance: SonaButton.ToolbarDestructive
                    layout: SonaButton.Compact
                    text: qsTr("Delete")
                    onClicked: view.deleteIsAsked = true
                }
            }

            Flickable {
                id: scroller
                objectName: "transcriptArea"
                anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: footer.top; topMargin: 8 }
                contentHeight: transcript.height + 40
                clip: true

                TextEdit {
                    id: transcript
                    objectName: "transcriptText"
                    x: 24
                    y: 20
                    width: scroller.width - 48
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: view.hasText ? Theme.labelPrimary : Theme.labelSecondary
                    font.pointSize: Theme.body
                    text: view.hasText ? view.displayedText : qsTr("No transcription available")
                }
            }

            Row {
                id: footer
                objectName: "recordingFooter"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
                height: 48
                spacing: 12
                Text {
                    objectName: "durationLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: HistoryText.formatDuration(view.recording ? view.recording.duration / 1000 : 0)
                    color: Theme.labelSecondary
                    font.pointSize: Theme.subheadline
                }
                SonaButton {
                    objectName: "originalButton"
                    visible: view.recording && view.recording.hasLlmResult
                    appearance: view.displayMode === "original" ? SonaButton.Primary : SonaButton.Secondary
                    layout: SonaButton.Compact
                    text: qsTr("Original")
                    onClicked: view.displayMode = "original"
                }
                SonaButton {
                    objectName: "processedButton"
                    visible: view.recording && view.recording.hasLlmResult
                    appearance: view.displayMode === "processed" ? SonaButton.Primary : SonaButton.Secondary
                    layout: SonaButton.Compact
                    text: qsTr("Processed")
                    onClicked: view.displayMode = "processed"
                }
                SonaButton {
                    objectName: "copyButton"
                    appearance: SonaButton.Secondary
                    layout: SonaButton.Circle
                    symbol: "doc.on.doc"
                    enabled: view.hasText
                    onClicked: HistoryText.copy(transcript.selectedText.length > 0 ? transcript.selectedText : view.displayedText)
                }
            }
        }
    }
}
