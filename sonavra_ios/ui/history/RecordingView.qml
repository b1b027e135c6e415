import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Foundation
import Sonavra.History

// The detail page of one stored recording: its transcript, language-model text or speaker
// turns to select and copy, the audio with its waveform, and the actions: run it again with
// another mode, share, report an issue, name a speaker, delete. Closes back to the list, or
// from the logo all the way home.
Rectangle {
    id: view
    objectName: "recordingView"

    property var recording
    // The home screen's overlay, collapsed when the page closes to the home screen.
    property var overlayManager: null
    readonly property alias detail: detail
    readonly property alias playback: playback
    // "original", "processed" or "segmented".
    property string displayMode: "original"
    // "", "delete", "reprocess", "reportIssue", "renameSpeaker", "networkError", "uploadError".
    property string modalItem: ""
    property string uploadErrorMessage: ""
    property int renamedSpeaker: -1
    property string reprocessingModeKey: ""
    property string reprocessingModeName: ""
    property bool infoSheetIsPresented: false

    // Esc closes an open menu, then the information sheet; with neither open it goes back
    // (the stack below hears it). A card closes itself first.
    Keys.onEscapePressed: event => {
        if (modeMenu.isOpen)
            modeMenu.close()
        else if (reprocessMenu.isOpen)
            reprocessMenu.close()
        else if (shareMenu.isOpen)
            shareMenu.close()
        else if (view.infoSheetIsPresented)
            view.infoSheetIsPresented = false
        else
            event.accepted = false
    }
    property string issueDescription: ""
    property string speakerNameDraft: ""
    property bool backTapped: false
    property bool dismissTapped: false
    property bool deleteTapped: false
    property bool seekTapped: false
    property bool renameTapped: false

    readonly property var current: detail.recording
    readonly property bool showsTurns: displayMode === "segmented" && current && current.segments.length > 0
    readonly property string displayedText: current ? detail.displayedText(displayMode === "segmented" ? "original" : displayMode) : ""
    readonly property bool hasText: displayedText.trim().length > 0
    readonly property var modeTitles: ({ original: qsTr("Original"), processed: qsTr("AI Processed"), segmented: qsTr("Segmented") })
    readonly property var speakerPalette: Theme.speakerColors

    color: Theme.surfaceBase

    function speakerColor(paletteIndex) {
        return paletteIndex < 0 ? Theme.labelSecondary : speakerPalette[paletteIndex]
    }
    function close() {
        backTapped = !backTapped
        RouteManager.pop()
    }
    function closeToHome() {
        dismissTapped = !dismissTapped
        RouteManager.popToRoot()
        if (overlayManager)
            overlayManager.collapse()
        HistoryManager.searchText = ""
        HistoryManager.isSelecting = false
        HistoryManager.clearSelection()
    }
    function deleteRecording() {
        HistoryManager.deleteRecording(current.id)
        RouteManager.pop()
    }
    function chooseReprocessMode(key) {
        reprocessingModeKey = key
        reprocessingModeName = ModeManager.mode(key).name
        modalItem = "reprocess"
    }
    function share(entry) {
        switch (entry) {
        case "audio": detail.showAudioInFileManager(); break
        case "original": HistoryText.copy(current.result); break
        case "processed": HistoryText.copy(current.llmResult); break
        case "segmented": HistoryText.copy(detail.segmentedShareText()); break
        }
    }
    function askRename(speaker) {
        if (speaker < 0)
            return
        renameTapped = !renameTapped
        speakerNameDraft = detail.speakerName(speaker)
        renamedSpeaker = speaker
        modalItem = "renameSpeaker"
    }
    function seekToTurn(start) {
        seekTapped = !seekTapped
        playback.seek(start)
        playback.play()
    }

    RecordingDetail {
        id: detail
        recording: view.recording
        onReprocessed: mode => view.displayMode = mode
        onNetworkUnavailable: view.modalItem = "networkError"
        onReportUploaded: view.issueDescription = ""
        onReportFailed: message => {
            view.issueDescription = ""
            view.uploadErrorMessage = message
            view.modalItem = "uploadError"
        }
    }
    RecordingPlayback {
        id: playback
        source: detail.audioPath
    }
    Component.onCompleted: {
        const active = ModeManager.activeMode
        reprocessingModeKey = active.key
        reprocessingModeName = active.name
        if (detail.hasLLMResult)
            displayMode = "processed"
    }
    Component.onDestruction: playback.stop()

    HapticFeedback { haptic: Haptics.Tap; trigger: view.backTapped }
    HapticFeedback { haptic: Haptics.Tap; trigger: view.dismissTapped }
    HapticFeedback { haptic: Haptics.Destructive; trigger: view.deleteTapped }
    HapticFeedback { haptic: Haptics.Tap; trigger: view.seekTapped }
    HapticFeedback { haptic: Haptics.Tap; trigger: view.renameTapped }

    ModalHost {
        id: modals
        anchors.fill: parent
        isDisplayed: view.modalItem !== ""
        onDismissed: view.modalItem = ""
        card: view.modalItem === "delete" ? deleteCard
            : view.modalItem === "reprocess" ? reprocessCard
            : view.modalItem === "networkError" ? networkErrorCard
            : view.modalItem === "uploadError" ? uploadErrorCard
            : view.modalItem === "reportIssue" ? reportIssueCard
            : view.modalItem === "renameSpeaker" ? renameCard
            : null

        Item {
            anchors.fill: parent

            CustomHeader {
                id: header
                objectName: "recordingHeader"
                width: parent.width
                title: ""
                leading: Component {
                    SonaButton {
                        objectName: "closeButton"
                        appearance: SonaButton.Toolbar
                        layout: SonaButton.Compact
                        symbol: "chevron.left"
                        onClicked: view.close()
                    }
                }
                trailing: Component {
                    SonaButton {
                        objectName: "deleteButton"
                        appearance: SonaButton.ToolbarDestructive
                        layout: SonaButton.Compact
                        text: qsTr("Delete")
                        // Deleting under a running re-run would have it write a removed recording back.
                        enabled: !detail.isReprocessing
                        onClicked: {
                            view.deleteTapped = !view.deleteTapped
                            view.modalItem = "delete"
                        }
                    }
                }
            }
            Rectangle {
                objectName: "homeButton"
                x: (parent.width - width) / 2
                y: header.topInset + (header.hitSize - height) / 2
                width: 60
                height: 34
                radius: height / 2
                color: Theme.headerCapsuleFill
                opacity: detail.isReprocessing ? 0 : 1
                SonaTriangle {
                    anchors.centerIn: parent
                    width: 18
                    height: 18 / aspectRatio
                    color: Theme.labelSecondary
                }
                TapHandler {
                    enabled: !detail.isReprocessing
                    onTapped: view.closeToHome()
                }
            }
            Row {
                objectName: "reprocessingIndicator"
                anchors.horizontalCenter: parent.horizontalCenter
                y: header.topInset + (header.hitSize - height) / 2
                spacing: 8
                opacity: detail.isReprocessing ? 1 : 0
                visible: opacity > 0
                Item {
                    width: 20
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "arrow.clockwise"
                        pointSize: Theme.subheadline
                        color: Theme.labelSecondary
                        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite; running: detail.isReprocessing && Theme.motion > 0 }
                    }
                }
                Text {
                    text: qsTr("Reprocessing...")
                    font.pixelSize: Theme.subheadline
                    color: Theme.labelPrimary
                }
            }

            Flickable {
                id: scroller
                objectName: "transcriptArea"
                anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: bottomBar.top }
                contentHeight: content.height + 40
                clip: true
                TapHandler { onTapped: transcript.deselect() }

                Item {
                    id: content
                    x: 24
                    y: 20
                    width: scroller.width - 48
                    height: view.showsTurns ? turns.height : transcript.height
                    opacity: detail.isReprocessing ? 0.25 : 1

                    SelectableText {
                        id: transcript
                        objectName: "transcriptText"
                        visible: !view.showsTurns
                        width: parent.width
                        color: view.hasText ? Theme.labelPrimary : Theme.labelSecondary
                        font.italic: !view.hasText
                        text: view.hasText ? view.displayedText : qsTr("No transcription available")
                    }

                    Column {
                        id: turns
                        objectName: "speakerTurns"
                        visible: view.showsTurns
                        width: parent.width
                        spacing: 24
                        Repeater {
                            model: view.showsTurns ? detail.speakerTurns : []
                            Column {
                                id: turn
                                required property var modelData
                                objectName: "speakerTurn"
                                width: turns.width
                                spacing: 8
                                Item {
                                    width: parent.width
                                    height: pill.height
                                    Rectangle {
                                        id: pill
                                        objectName: "speakerPill"
                                        readonly property string label: turn.modelData.label
                                        x: -8
                                        width: pillText.implicitWidth + 12
                                        height: pillText.implicitHeight + 8
                                        radius: 8
                                        color: Qt.alpha(view.speakerColor(turn.modelData.paletteIndex), 0.1)
                                        enabled: turn.modelData.speaker >= 0
                                        Text {
                                            id: pillText
                                            anchors.centerIn: parent
                                            text: turn.modelData.label
                                            font.pixelSize: Theme.subheadline
                                            font.weight: Font.DemiBold
                                            color: view.speakerColor(turn.modelData.paletteIndex)
                                        }
                                        TapHandler { onTapped: view.askRename(turn.modelData.speaker) }
                                    }
                                    Text {
                                        objectName: "turnTime"
                                        anchors { right: parent.right; verticalCenter: pill.verticalCenter }
                                        text: HistoryText.formatDuration(turn.modelData.start)
                                        font.pixelSize: Theme.subheadline
                                        color: Theme.labelTertiary
                                        TapHandler { onTapped: view.seekToTurn(turn.modelData.start) }
                                    }
                                }
                                TextEdit {
                                    objectName: "turnText"
                                    width: parent.width
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.Wrap
                                    text: turn.modelData.text
                                    color: Theme.labelPrimary
                                    font.pixelSize: Theme.body
                                }
                            }
                        }
                    }
                }
            }

            Column {
                id: bottomBar
                objectName: "recordingFooter"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
                spacing: 16

                PillFrame {
                    width: parent.width
                    opacity: view.displayMode === "processed" ? 0 : 1
                    enabled: view.displayMode !== "processed"
                    WaveformPlayer {
                        width: parent.width
                        player: playback
                        maxWaveHeight: 20
                        spacing: 1.5
                    }
                }

                Item {
                    width: parent.width
                    height: rightGroup.height

                    PillFrame {
                        id: modeMenuButton
                        objectName: "displayModeButton"
                        visible: detail.availableDisplayModes.length >= 2
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "displayModeTitle"
                            text: view.modeTitles[view.displayMode]
                            font.pixelSize: Theme.body
                            color: Theme.labelPrimary
                        }
                        TapHandler { onTapped: modeMenu.open() }
                    }
                    PillFrame {
                        objectName: "leftLabel"
                        visible: !modeMenuButton.visible
                        anchors.verticalCenter: parent.verticalCenter
                        outlineColor: detail.hasFailedLLM ? Theme.accentOrange : Theme.labelTertiary
                        Row {
                            spacing: 6
                            SymbolIcon {
                                visible: detail.hasFailedLLM
                                anchors.verticalCenter: parent.verticalCenter
                                name: "exclamationmark.triangle.fill"
                                pointSize: Theme.body
                                color: Theme.accentOrange
                            }
                            Text {
                                objectName: "leftLabelText"
                                text: detail.hasFailedLLM ? qsTr("Processing Error") : qsTr("Voice to Text")
                                font.pixelSize: Theme.body
                                color: detail.hasFailedLLM ? Theme.accentOrange : Theme.labelTertiary
                            }
                        }
                    }

                    PillFrame {
                        id: rightGroup
                        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                        Row {
                            spacing: 28
                            ActionIcon {
                                objectName: "reprocessButton"
                                symbol: "arrow.trianglehead.counterclockwise"
                                enabled: !detail.isReprocessing
                                onTapped: reprocessMenu.open()
                            }
                            ActionIcon {
                                objectName: "infoButton"
                                symbol: "info.circle"
                                onTapped: view.infoSheetIsPresented = true
                            }
                            ActionIcon {
                                objectName: "shareButton"
                                symbol: "square.and.arrow.up"
                                onTapped: shareMenu.open()
                            }
                        }
                    }
                }
            }

            ActionMenu {
                id: modeMenu
                objectName: "displayModeMenu"
                anchors.fill: parent
                cardX: 16
                cardBottom: bottomBar.y + bottomBar.height - modeMenuButton.height - 8
                entries: {
                    const list = []
                    for (const mode of detail.availableDisplayModes)
                        list.push({ id: mode, title: view.modeTitles[mode], symbol: mode === view.displayMode ? "checkmark" : "" })
                    return list
                }
                onChosen: mode => view.displayMode = mode
            }
            ActionMenu {
                id: reprocessMenu
                objectName: "reprocessMenu"
                anchors.fill: parent
                cardX: width
                cardBottom: bottomBar.y + bottomBar.height - rightGroup.height - 8
                sectionTitle: qsTr("Reprocess Recording Using")
                model: ModeManager.modes
                idRole: "key"
                titleRole: "name"
                symbolRole: "iconName"
                onChosen: key => view.chooseReprocessMode(key)
            }
            ActionMenu {
                id: shareMenu
                objectName: "shareMenu"
                anchors.fill: parent
                cardX: width
                cardBottom: bottomBar.y + bottomBar.height - rightGroup.height - 8
                sectionTitle: qsTr("Share")
                entries: {
                    const list = [{ id: "audio", title: qsTr("Audio Recording"), symbol: "waveform" },
                                  { id: "original", title: qsTr("Original Text"), symbol: "text.quote" }]
                    if (view.current && view.current.hasLlmResult)
                        list.push({ id: "processed", title: qsTr("AI Processed Text"), symbol: "sparkles" })
                    if (detail.hasSegments)
                        list.push({ id: "segmented", title: qsTr("Segmented Text"), symbol: "person.2" })
                    return list
                }
                onChosen: entry => view.share(entry)
            }

            BottomSheet {
                objectName: "infoSheet"
                anchors.fill: parent
                isPresented: view.infoSheetIsPresented
                onDismissed: view.infoSheetIsPresented = false
                RecordingInfoSheet {
                    anchors.fill: parent
                    recording: view.current
                    isUploadingReport: detail.isUploadingReport
                    onReportIssue: {
                        view.infoSheetIsPresented = false
                        view.modalItem = "reportIssue"
                    }
                }
            }
        }
    }

    Component {
        id: deleteCard
        AlertModal {
            objectName: "confirmDeleteAlert"
            symbol: "trash.fill"
            title: qsTr("Delete Recording?")
            message: qsTr("This recording and its transcript will be permanently deleted.")
            ModalButton { objectName: "back"; role: ModalButton.Back }
            ModalButton { objectName: "confirmDelete"; text: qsTr("Delete"); appearance: SonaButton.Danger; onTriggered: view.deleteRecording() }
        }
    }
    Component {
        id: reprocessCard
        AlertModal {
            objectName: "reprocessAlert"
            symbol: "arrow.trianglehead.counterclockwise"
            title: qsTr("Reprocess Recording?")
            message: qsTr("You're about to reprocess this recording using the %1 mode.").arg(view.reprocessingModeName)
            warning: qsTr("The current transcript will be replaced.")
            ModalButton { objectName: "back"; role: ModalButton.Back }
            ModalButton { objectName: "confirmReprocess"; text: qsTr("Reprocess"); onTriggered: detail.reprocess(view.reprocessingModeKey) }
        }
    }
    Component {
        id: networkErrorCard
        AlertModal {
            objectName: "networkErrorAlert"
            symbol: "wifi.exclamationmark"
            title: qsTr("No Internet Connection")
            message: qsTr("Unable to reprocess this recording. Please check your connection and try again.")
            ModalButton { objectName: "ok"; text: qsTr("OK") }
        }
    }
    Component {
        id: uploadErrorCard
        AlertModal {
            objectName: "uploadErrorAlert"
            symbol: "exclamationmark.triangle.fill"
            title: qsTr("Upload Error")
            message: view.uploadErrorMessage
            ModalButton { objectName: "ok"; text: qsTr("OK") }
        }
    }
    Component {
        id: reportIssueCard
        InputFieldModal {
            objectName: "reportIssueModal"
            title: qsTr("Report Issue")
            message: qsTr("The recording and associated metadata will be uploaded for further analysis.")
            fieldPlaceholder: qsTr("Explain what went wrong")
            fieldText: view.issueDescription
            fieldConfig: InputFieldModal.Plain
            onFieldTextEdited: text => view.issueDescription = text
            ModalButton { objectName: "cancel"; role: ModalButton.Cancel }
            ModalButton { objectName: "upload"; text: qsTr("Upload"); onTriggered: detail.reportIssue(view.issueDescription) }
        }
    }
    Component {
        id: renameCard
        InputFieldModal {
            objectName: "renameSpeakerModal"
            title: qsTr("Rename Speaker")
            fieldPlaceholder: qsTr("Speaker %1").arg(view.renamedSpeaker)
            fieldText: view.speakerNameDraft
            fieldConfig: InputFieldModal.Name
            onFieldTextEdited: text => view.speakerNameDraft = text
            ModalButton { objectName: "cancel"; role: ModalButton.Cancel }
            ModalButton { objectName: "save"; text: qsTr("Save"); onTriggered: detail.saveSpeakerName(view.renamedSpeaker, view.speakerNameDraft) }
        }
    }
}
