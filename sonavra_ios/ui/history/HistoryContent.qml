import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.History

// The scrolling list of past recordings, grouped by day, in the home screen's pull-up history.
// A tap opens a recording (or toggles it in selection mode), a long press copies its whole
// transcript and shows the copy feedback for 3 seconds; the list pages through the database
// by itself as it scrolls.
Item {
    id: content
    objectName: "historyContent"

    // Shared with the header, which shows its copied notice from the same flag.
    property bool copiedToClipboardIsDisplayed: false
    property string copiedRowId: ""
    property real topPadding: 0
    property real bottomPadding: 32
    property int copyFeedbackMs: 3000
    // The home screen's overlay: it hears how far the list is pulled past its top (a pull far
    // enough lowers the history) and asks for the list's top again once it has been lowered.
    property var overlayManager: null
    readonly property bool showsEmptyState: HistoryManager.isEmpty && !HistoryManager.isSelecting
    readonly property alias list: list

    function openRecording(recording) {
        RouteManager.navigateToRecording(recording)
    }
    function copyTranscript(recordingId, text) {
        if (HistoryManager.isSelecting || text.length === 0)
            return
        HistoryText.copy(text)
        showCopyFeedback(recordingId)
    }
    function showCopyFeedback(recordingId) {
        copiedToClipboardIsDisplayed = true
        copiedRowId = recordingId
        copyFeedback.restart()
    }
    // Leaving the screen ends the feedback too: with its timer gone it would otherwise stay.
    function resetCopyFeedback() {
        copyFeedback.stop()
        copiedRowId = ""
        copiedToClipboardIsDisplayed = false
    }

    onVisibleChanged: if (!visible) resetCopyFeedback()
    Component.onDestruction: resetCopyFeedback()

    Timer {
        id: copyFeedback
        objectName: "copyFeedbackTimer"
        interval: content.copyFeedbackMs
        onTriggered: {
            content.copiedRowId = ""
            content.copiedToClipboardIsDisplayed = false
        }
    }

    EmptyStateComponent {
        id: emptyState
        objectName: "historyEmptyState"
        visible: content.showsEmptyState
        anchors.horizontalCenter: parent.horizontalCenter
        y: content.topPadding + (HistoryManager.searchText.length > 0 ? 24 : Math.max(24, (content.height - content.topPadding - height) / 3))
        width: Math.min(parent.width - 48, 320)
        Component.onCompleted: update()
        function update() {
            if (HistoryManager.searchText.length > 0)
                showNoResults(HistoryManager.searchText, "micDrop")
            else
                showNoHistory()
        }
        Connections {
            target: HistoryManager
            function onSearchTextChanged() { emptyState.update() }
        }
    }

    // The finger's own travel in a pull from the list's top. A quick pull reaches the list in a
    // few far-apart moves, the first of which the list takes as the start of its drag and
    // follows not at all, and it follows the rest at half the finger's pace past its top: it would
    // hardly pass its top, and the pull would be lost. The pull is measured as the list follows a
    // slow one instead, so a fast one lowers the history as surely.
    Item {
        objectName: "historyPullWatch"
        anchors.fill: list
        z: 1
        visible: list.visible
        PointHandler {
            id: pullWatch
            property bool fromTop: false
            onActiveChanged: fromTop = active && list.scrollOffset <= 0.5
            onPointChanged: {
                if (!active || !fromTop || !content.overlayManager)
                    return
                const travel = point.scenePosition.y - point.scenePressPosition.y
                const pulled = (travel - Qt.styleHints.startDragDistance) / 2
                if (pulled > content.overlayManager.pullThreshold && list.scrollOffset <= 0.5
                        && -pulled < list.scrollOffset)
                    content.overlayManager.updatePullToCollapse(-pulled)
            }
        }
    }

    ListView {
        id: list
        objectName: "historyList"
        anchors.fill: parent
        visible: !content.showsEmptyState
        model: HistoryManager.recordings
        spacing: 8
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        // A short list can still be pulled down past its top.
        flickableDirection: Flickable.VerticalFlick
        // Negative while the list is pulled down past its top.
        readonly property real scrollOffset: contentY - originY
        onScrollOffsetChanged: if (content.overlayManager) content.overlayManager.updatePullToCollapse(scrollOffset)

        Connections {
            target: content.overlayManager
            function onScrollToTopRequested() {
                list.cancelFlick()
                list.positionViewAtBeginning()
            }
        }
        header: Item { width: 1; height: content.topPadding + 16 }
        footer: Item { width: 1; height: content.bottomPadding }

        delegate: Column {
            id: row
            objectName: "historyRow"
            required property int index
            required property string recordingId
            required property string finalText
            required property string groupTitle
            required property bool isToday
            required property bool isFirstInGroup
            required property bool isSelected
            required property var recording

            x: 16
            width: ListView.view.width - 32
            spacing: 8

            Text {
                objectName: "groupHeader"
                visible: row.isFirstInGroup && !row.isToday
                leftPadding: 20
                topPadding: 12
                text: row.groupTitle
                color: Theme.labelSecondary
                font.pixelSize: Theme.body
                font.capitalization: Font.SmallCaps
            }
            HistoryCard {
                width: row.width
                text: row.finalText
                isEditing: HistoryManager.isSelecting
                isSelected: row.isSelected
                isCopyHighlighted: content.copiedRowId === row.recordingId
                highlightQuery: HistoryManager.searchText
                onActivated: {
                    if (HistoryManager.isSelecting)
                        HistoryManager.setSelected(row.recordingId, !row.isSelected)
                    else
                        content.openRecording(row.recording)
                }
                onLongPressed: content.copyTranscript(row.recordingId, row.finalText)
                onKeyFocused: list.positionViewAtIndex(row.index, ListView.Contain)
            }
        }
    }
}
