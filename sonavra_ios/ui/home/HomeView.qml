import QtQuick
import QtQuick.Controls
import Sonavra.State
import Sonavra.Components
import Sonavra.Home

// The home screen: the live transcript with the record controls, the pull-up history, the
// header's notices, the clipboard copy of every finished take, the alerts of its errors and
// the feedback funnel.
DropdownRoot {
    id: home
    objectName: "homeView"

    property bool startsExpanded: false
    // The history list, its header and footer, from the history screens; without them nothing
    // can be raised.
    property Component historyContent: null
    property Component historyHeader: null
    property Component historyFooter: null
    // The mode editor as a sheet over home (from the mode menu's edit); without it the editor is
    // pushed on the route stack.
    property Component modeEditSheet: null

    property bool modeSelectorIsOpen: false
    property string editModeKey: ""
    readonly property alias overlayManager: overlayManager
    readonly property alias notices: notices
    readonly property alias modals: modals
    readonly property int recordingState: Recorder.recordingState
    property int lastRecordingState: Recorder.recordingState
    property string feedbackInputText: ""
    property string shownModal: ""
    readonly property bool hasReturnState: AppController.returnState !== ReturnState.None
    readonly property string statusText: ModelManager.isModelRecompiling ? qsTr("Recompiling model...")
        : recordingState === RecordingState.Initializing ? qsTr("Initializing...")
        : recordingState === RecordingState.Processing || recordingState === RecordingState.Printing ? qsTr("Processing...")
        : ""

    // A delayed modal: a newer one replaces the pending one.
    function presentModal(item, seconds) {
        modalTask.item = item
        modalTask.interval = Math.max(1, seconds * 1000 * Math.max(Theme.motion, 0.001))
        modalTask.restart()
    }
    function advanceFeedbackFunnel() {
        const count = HomeCounters.countCompletedRecording()
        if (HomeFeedback.asksForEnjoyment(count))
            presentModal("feedbackEnjoyment", 1.0)
    }
    function sendFeedback(text) {
        HomeFeedback.sendFeedback(text)
    }
    function clearRecorderError() {
        if (Recorder.error !== RecordingError.None)
            Recorder.clearError()
    }
    function selectModelForActiveMode() {
        clearRecorderError()
        RouteManager.navigateToMode(RouteKind.Mode, ModeManager.activeMode)
    }
    function completeTake() {
        advanceFeedbackFunnel()
        const hasRecording = Recorder.hasCompletedRecording
        const text = hasRecording ? Recorder.completedRecording.finalText : ""
        if (text.length > 0)
            Pasteboard.copy(text)
        if (Recorder.error !== RecordingError.None)
            return
        if (!hasRecording)
            notices.clear()
        else if (text.length === 0)
            notices.showCompletion(qsTr("No words detected"))
        else
            notices.showCompletion(qsTr("Copied to Clipboard"))
    }

    HomeOverlayManager {
        id: overlayManager
        startsExpanded: home.startsExpanded
        windowHeight: home.height
        onFirstRaised: HomeCounters.countHistoryRaise()
    }
    HomeNotices {
        id: notices
        status: home.statusText
    }
    ModalQueue {
        id: modals
        // A model alert closed any way, the backdrop included, takes its error with it: a
        // standing error would swallow the next one.
        onItemChanged: {
            const closed = home.shownModal
            home.shownModal = modals.isDisplayed ? String(modals.item) : ""
            if (!modals.isDisplayed && (closed === "voiceModelUnavailable" || closed === "cloudModelsDisabled"))
                home.clearRecorderError()
            // A start-up notice closed by the user is read; one another card took the place of
            // comes back after that card.
            if (home.shownModal === "startupNotice")
                home.startupNoticeWaits = false
            if (closed === "startupNotice" && home.shownModal !== "startupNotice") {
                if (modals.isDisplayed)
                    home.presentStartupNotice()
                else
                    AppController.dismissStartupNotice()
            }
        }
    }
    property bool startupNoticeWaits: false
    function presentStartupNotice() {
        if (AppController.startupNotice === "" || home.shownModal === "startupNotice" || startupNoticeWaits)
            return
        startupNoticeWaits = true
        modals.presentNext("startupNotice")
    }
    Component.onCompleted: presentStartupNotice()
    Connections {
        target: AppController
        function onStartupNoticeChanged() { home.presentStartupNotice() }
    }
    Timer {
        id: modalTask
        property string item
        onTriggered: modals.item = item
    }

    Connections {
        target: Recorder
        function onRecordingStateChanged() {
            const previous = home.lastRecordingState
            const current = Recorder.recordingState
            home.lastRecordingState = current
            if (current === RecordingState.Initializing) {
                // A take or the session is starting: the last take's notice is over, and would
                // otherwise stand beside the new take until it hears its first sound.
                notices.clear()
            } else if (current === RecordingState.Recording) {
                RouteManager.popToRoot()
                notices.clear()
            } else if (current === RecordingState.Complete && previous !== RecordingState.Complete) {
                home.completeTake()
            }
        }
        function onErrorChanged() {
            switch (Recorder.error) {
            case RecordingError.None:
                break
            case RecordingError.ModelNotFound:
                modals.item = "voiceModelUnavailable"
                break
            case RecordingError.CloudModelsDisabled:
                modals.item = "cloudModelsDisabled"
                break
            default:
                notices.showError(Recorder.errorMessage)
            }
        }
    }
    Connections {
        target: ModelManager
        function onIsModelRecompilingChanged() {
            if (ModelManager.isModelRecompiling)
                modals.item = "recompiling"
            else if (home.shownModal === "recompiling")
                modals.item = undefined
        }
    }
    Connections {
        target: SceneState
        function onActiveChanged() {
            if (!SceneState.active)
                overlayManager.resetToCollapsed()
        }
    }

    HapticFeedback {
        haptic: Haptics.Action
        trigger: overlayManager.hapticTrigger
    }

    ModalHost {
        id: modalHost
        anchors.fill: parent
        queue: modals
        card: home.shownModal === "cloudModelsDisabled" ? cloudModelsDisabledCard
            : home.shownModal === "voiceModelUnavailable" ? voiceModelUnavailableCard
            : home.shownModal === "confirmCancel" ? confirmCancelCard
            : home.shownModal === "recompiling" ? recompilingCard
            : home.shownModal === "confirmDelete" ? confirmDeleteCard
            : home.shownModal === "feedbackEnjoyment" ? feedbackEnjoymentCard
            : home.shownModal === "feedbackInput" ? feedbackInputCard
            : home.shownModal === "startupNotice" ? startupNoticeCard : null

        Rectangle {
            objectName: "homeStack"
            anchors.fill: parent
            color: Theme.surfaceBase

            Item {
                id: stack
                anchors.fill: parent
                layer.enabled: home.hasReturnState

                // Header chrome, first in the Tab order and drawn over the body.
                Item {
                    objectName: "headerChrome"
                    z: 2
                    anchors.top: parent.top
                    anchors.topMargin: overlayManager.topInset
                    width: parent.width
                    height: header.implicitHeight
                    onHeightChanged: overlayManager.headerHeight = height
                    Component.onCompleted: overlayManager.headerHeight = height

                    PivotingGradient {
                        anchors.fill: parent
                        color: Theme.surfaceBase
                        startPoint: Qt.point(0.5, 0)
                        endPoint: Qt.point(0.5, 1)
                        enabled: false
                    }
                    HomeHeader {
                        id: header
                        anchors.fill: parent
                        notices: notices
                        opacity: overlayManager.homeChromeOpacity
                        visible: opacity > 0
                        onModeSelectorIsOpenChanged: home.modeSelectorIsOpen = modeSelectorIsOpen
                        onEditMode: key => {
                            home.editModeKey = key
                            if (home.modeEditSheet)
                                modeEditPopup.open()
                            else
                                RouteManager.navigateToMode(RouteKind.Mode, ModeManager.mode(key))
                        }
                    }
                    Loader {
                        anchors.fill: parent
                        sourceComponent: home.historyHeader
                        opacity: overlayManager.historyChromeOpacity
                        visible: opacity > 0
                    }
                }

                // Body: the transcript, and the history that is pulled over it.
                HomeContent {
                    anchors.fill: parent
                    modeSelectorIsOpen: home.modeSelectorIsOpen
                    contentPaddingTop: overlayManager.topInset + overlayManager.headerHeight
                    contentPaddingBottom: overlayManager.footerHeight
                    opacity: overlayManager.homeFade
                }

                Item {
                    id: history
                    objectName: "historyLayer"
                    visible: home.historyContent !== null
                    width: parent.width
                    height: parent.height
                    y: overlayManager.offsetY
                    opacity: overlayManager.historyOpacity
                    enabled: home.recordingState !== RecordingState.Printing
                    Behavior on y {
                        enabled: !overlayManager.isDragging
                        SpringAnimation { spring: 4; damping: 0.5; duration: 333 * Theme.motion }
                    }
                    // The hand-off of the drag: until the history rests raised the overlay takes
                    // every drag and the list below takes none (neither a scroll nor a tap nor
                    // the keyboard's focus); once raised the list scrolls, and a pull past its
                    // top lowers it again.
                    Loader {
                        objectName: "historyContentLoader"
                        anchors.fill: parent
                        sourceComponent: home.historyContent
                        enabled: overlayManager.isExpandedDetent && !overlayManager.isDragging
                    }
                    DragHandler {
                        id: historyDrag
                        enabled: !overlayManager.isExpandedDetent
                        target: null
                        yAxis.enabled: true
                        xAxis.enabled: false
                        dragThreshold: 10
                        // Measured on the screen from where the finger went down: the layer
                        // follows the finger (and may still be springing back from the last
                        // lowering when the finger lands), so in its own coordinates the finger
                        // would hardly move.
                        property real startY: 0
                        property real lastTranslation: 0
                        function moved() {
                            return centroid.scenePosition.y - startY
                        }
                        onGrabChanged: (transition, point) => {
                            if (transition === PointerDevice.GrabPassive)
                                startY = point.scenePressPosition.y
                        }
                        onCentroidChanged: {
                            if (!active || moved() === lastTranslation)
                                return
                            lastTranslation = moved()
                            overlayManager.dragChanged(lastTranslation)
                        }
                        onActiveChanged: {
                            if (active) {
                                lastTranslation = moved()
                                overlayManager.dragChanged(lastTranslation)
                            } else {
                                overlayManager.dragEnded(lastTranslation)
                            }
                        }
                    }
                }

                // The fade behind the footer.
                PivotingGradient {
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    height: 200
                    color: Theme.surfaceBase
                    pivot: 0.2
                    enabled: false
                }

                // Footer chrome.
                Item {
                    objectName: "footerChrome"
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10 + overlayManager.bottomInset
                    width: parent.width
                    height: footer.implicitHeight
                    onHeightChanged: overlayManager.footerHeight = height
                    Component.onCompleted: overlayManager.footerHeight = height

                    HomeFooter {
                        id: footer
                        anchors.fill: parent
                        overlayManager: overlayManager
                        hasHistory: home.historyContent !== null
                        opacity: overlayManager.homeChromeOpacity
                        visible: opacity > 0
                        onConfirmCancel: modals.item = "confirmCancel"
                    }
                    Loader {
                        anchors.fill: parent
                        sourceComponent: home.historyFooter
                        opacity: overlayManager.historyChromeOpacity
                        visible: opacity > 0
                    }
                }

                // Drags that start at the very bottom edge go nowhere.
                MouseArea {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 10
                    preventStealing: true
                }
            }

            ScreenBlur {
                anchors.fill: parent
                source: stack
                radius: home.hasReturnState ? 5 : 0
                visible: home.hasReturnState
            }

            ReturnOverlay {
                anchors.fill: parent
                visible: home.hasReturnState
                returnState: AppController.returnState
            }
        }
    }

    Component {
        id: cloudModelsDisabledCard
        AlertModal {
            objectName: "cloudModelsDisabledAlert"
            symbol: "building.2.fill"
            title: qsTr("Cloud Models Disabled")
            message: qsTr("Your organization has disabled cloud models. Select an offline model to continue.")
            ModalButton { objectName: "notNow"; text: qsTr("Not Now"); appearance: SonaButton.Secondary; onTriggered: home.clearRecorderError() }
            ModalButton { objectName: "select"; text: qsTr("Select"); onTriggered: home.selectModelForActiveMode() }
        }
    }
    Component {
        id: voiceModelUnavailableCard
        AlertModal {
            objectName: "voiceModelUnavailableAlert"
            symbol: "xmark.circle.fill"
            title: qsTr("Voice Model Unavailable")
            message: qsTr("Please select another model.")
            ModalButton { objectName: "notNow"; text: qsTr("Not Now"); appearance: SonaButton.Secondary; onTriggered: home.clearRecorderError() }
            ModalButton { objectName: "select"; text: qsTr("Select"); onTriggered: home.selectModelForActiveMode() }
        }
    }
    Component {
        id: confirmCancelCard
        AlertModal {
            objectName: "confirmCancelAlert"
            title: qsTr("Cancel this recording?")
            ModalButton { objectName: "resume"; text: qsTr("Resume"); appearance: SonaButton.Secondary }
            ModalButton { objectName: "cancelRecording"; text: qsTr("Cancel"); appearance: SonaButton.Danger; onTriggered: Recorder.cancel() }
        }
    }
    Component {
        id: recompilingCard
        AlertModal {
            objectName: "recompilingAlert"
            symbol: "sparkles"
            title: qsTr("Recompiling Model")
            message: qsTr("Optimizing this model for your device. This may happen after an iOS update and can take longer on older devices.")
            ModalButton { objectName: "ok"; text: qsTr("OK") }
        }
    }
    Component {
        id: confirmDeleteCard
        AlertModal {
            objectName: "confirmDeleteAlert"
            symbol: "trash.fill"
            title: HistoryManager.selectionCount === 1 ? qsTr("Remove 1 recording?")
                                                       : qsTr("Remove %1 recordings?").arg(HistoryManager.selectionCount)
            message: qsTr("These recordings will be permanently deleted. This action cannot be undone.")
            ModalButton { objectName: "back"; role: ModalButton.Back }
            ModalButton { objectName: "delete"; text: qsTr("Delete"); appearance: SonaButton.Danger; onTriggered: HistoryManager.deleteSelections() }
        }
    }
    Component {
        id: startupNoticeCard
        AlertModal {
            objectName: "startupNoticeAlert"
            symbol: "xmark.circle.fill"
            title: qsTr("Sonavra Found a Problem")
            message: AppController.startupNotice
            ModalButton { objectName: "ok"; text: qsTr("OK") }
        }
    }
    Component {
        id: feedbackEnjoymentCard
        FeedbackEnjoymentModal {
            objectName: "feedbackEnjoymentModal"
            onSad: home.presentModal("feedbackInput", 0.2)
            // There is no store to leave a review in on this desktop: a happy answer ends the funnel.
        }
    }
    Component {
        id: feedbackInputCard
        InputFieldModal {
            objectName: "feedbackInputModal"
            title: qsTr("What could we do better?")
            fieldPlaceholder: qsTr("Let us know how we can improve Sonavra...")
            fieldText: home.feedbackInputText
            fieldConfig: InputFieldModal.Multiline
            onFieldTextEdited: text => home.feedbackInputText = text
            ModalButton { objectName: "cancel"; text: qsTr("Cancel"); appearance: SonaButton.Secondary; onTriggered: home.feedbackInputText = "" }
            ModalButton {
                objectName: "send"
                text: qsTr("Send")
                onTriggered: {
                    home.sendFeedback(home.feedbackInputText)
                    home.feedbackInputText = ""
                }
            }
        }
    }

    Popup {
        id: modeEditPopup
        objectName: "modeEditPopup"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        onClosed: home.editModeKey = ""
        contentItem: Loader {
            active: modeEditPopup.opened || modeEditPopup.visible
            sourceComponent: home.modeEditSheet
            onLoaded: {
                item.mode = ModeManager.mode(home.editModeKey)
                item.closed.connect(modeEditPopup.close)
            }
        }
    }
}
