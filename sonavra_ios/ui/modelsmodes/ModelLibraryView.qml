import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes

// The voice and language models: filter chips, the new models apart from the others, a row
// per model and its detail sheet. With a mode it is that mode's picker for one kind of model:
// a tap on a usable row writes the model into the mode and the picker stays open.
HeaderScreen {
    id: root
    objectName: "modelLibraryView"

    property bool hasModelType: false
    property int modelType: ModelType.Voice
    property bool hasSelectionMode: false
    property modeValue selectionMode
    property int presentationContext: ModePresentationContext.Stack
    // ms before the failure alert shows, so a card already up closes first.
    property int modalDelay: 200

    readonly property int mappedFilter: !hasModelType ? ModelLibraryFilter.None
        : modelType === ModelType.Voice ? ModelLibraryFilter.Voice
        : modelType === ModelType.Language ? ModelLibraryFilter.Language : ModelLibraryFilter.None
    readonly property int selectionFilter: hasSelectionMode ? mappedFilter : ModelLibraryFilter.None
    property int filter: hasSelectionMode ? ModelLibraryFilter.None : mappedFilter
    property string detailModelId: ""
    property var failedModel: null
    property var pendingFailure: null

    readonly property int revision: ModelFacts.revision
    // The model list, read through a plain reference.
    readonly property var modelsSource: ModelManager.models
    // The mode as the manager holds it now, or the one the picker was opened with.
    readonly property var currentMode: ModelFacts.after(revision, hasSelectionMode && ModeManager.hasMode(selectionMode.key)
                                                   ? ModeManager.mode(selectionMode.key) : selectionMode)
    readonly property bool experimentalModelsEnabled: ModelFacts.after(Preferences.revision, Preferences.boolValue("experimentalModelsEnabled", false))
    readonly property var visibleFilters: ModelFacts.visibleFilters(selectionFilter, OrganizationPolicy.inForce,
        OrganizationPolicy.cloudModelsEnabled, OrganizationPolicy.organizationName !== "")
    readonly property bool showsAddButton: !hasSelectionMode && (!OrganizationPolicy.inForce || OrganizationPolicy.cloudModelsEnabled)
    readonly property bool isEmpty: lists.newCount + lists.otherCount === 0

    function chipTitle(f) {
        switch (f) {
        case ModelLibraryFilter.Favorites: return qsTr("Favorites")
        case ModelLibraryFilter.Language: return qsTr("LLM")
        case ModelLibraryFilter.Voice: return qsTr("Voice")
        case ModelLibraryFilter.Offline: return qsTr("Offline")
        case ModelLibraryFilter.Downloaded: return qsTr("Downloaded")
        case ModelLibraryFilter.Custom: return qsTr("Custom")
        case ModelLibraryFilter.Enterprise: return qsTr("Enterprise")
        default: return qsTr("Legacy")
        }
    }
    function tapChip(f) {
        filter = filter === f ? ModelLibraryFilter.None : f
    }
    function isCurrentModel(id, type) {
        if (!hasSelectionMode)
            return false
        return type === ModelType.Voice ? id === currentMode.voiceModelID : id === currentMode.languageModelID
    }
    function applySelection(id) {
        if (!hasSelectionMode)
            return
        ModeManager.saveMode(ModeManager.withModel(currentMode, id))
    }
    function showFailure(model) {
        failedModel = null
        pendingFailure = model
        modalTimer.restart()
    }

    // The models of the active chip; the lists below hide, split and sort them.
    ModelFilterModel {
        id: chipModels
        sourceModel: root.modelsSource
        filter: root.filter
    }
    ModelLibraryLists {
        id: lists
        sourceModel: chipModels
        // The legacy models show under their own chip: the lists read it too.
        filter: root.filter
        selectionFilter: root.selectionFilter
        selecting: root.hasSelectionMode
        currentVoiceModelID: root.currentMode.voiceModelID
        currentLanguageModelID: root.currentMode.languageModelID
        experimentalModelsEnabled: root.experimentalModelsEnabled
    }
    Timer {
        id: modalTimer
        interval: root.modalDelay
        onTriggered: root.failedModel = root.pendingFailure
    }
    Connections {
        target: ModelManager
        function onLastVoiceModelDownloadFailureChanged() {
            if (!ModelManager.hasDownloadFailure)
                return
            // A plain copy: the property reads empty once cleared.
            const failed = ModelManager.lastVoiceModelDownloadFailure
            const model = { id: failed.id, name: failed.name }
            ModelManager.clearDownloadFailure()
            root.showFailure(model)
        }
    }

    title: qsTr("Models")
    plain: presentationContext === ModePresentationContext.Sheet
    trailing: Component {
        HapticButton {
            objectName: "addCustomModelButton"
            visible: root.showsAddButton
            haptic: Haptics.Tap
            implicitWidth: 44
            implicitHeight: 44
            contentItem: Item {
                SymbolIcon {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "plus"
                    pointSize: Theme.body
                    color: Theme.labelSecondary
                }
            }
            onClicked: RouteManager.navigateToCustomLanguageModel(ModeManager.activeMode, "")
        }
    }

    ModalHost {
        id: modalHost
        anchors.fill: parent
        isDisplayed: root.failedModel !== null || root.detailModelId !== ""
        cardAlignment: root.failedModel !== null ? Qt.AlignVCenter : Qt.AlignBottom
        onDismissed: {
            root.failedModel = null
            root.detailModelId = ""
        }
        card: root.failedModel !== null ? failureCard : detailCard

        Flickable {
            id: list
            objectName: "modelList"
            anchors.fill: parent
            interactive: !root.isEmpty
            contentHeight: column.implicitHeight + bar.height + 8
            clip: true

            ColumnLayout {
                id: column
                x: 16
                y: bar.height
                width: list.width - 32
                spacing: 32

                Text {
                    objectName: "recentlyAddedHeader"
                    visible: lists.newCount > 0
                    text: qsTr("Recently added")
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.labelPrimary
                    Layout.bottomMargin: -8
                }
                Repeater {
                    model: lists.newModels
                    delegate: libraryRow
                }
                Rectangle {
                    visible: lists.newCount > 0 && lists.otherCount > 0
                    Layout.fillWidth: true
                    height: 1
                    color: Theme.separatorLine
                }
                Text {
                    objectName: "allModelsHeader"
                    visible: lists.newCount > 0 && lists.otherCount > 0
                    text: qsTr("All models")
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.labelPrimary
                    Layout.bottomMargin: -8
                }
                Repeater {
                    model: lists.otherModels
                    delegate: libraryRow
                }
            }
        }

        SymbolIcon {
            objectName: "emptyImage"
            visible: root.isEmpty
            anchors.horizontalCenter: parent.horizontalCenter
            y: bar.height + 40
            name: "sparkles.square.filled.on.square"
            pointSize: 80
            color: Qt.alpha(Theme.labelPrimary, 0.12)
        }

        Item {
            id: bar
            objectName: "filterBar"
            width: parent.width
            height: chips.height + 40
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.surfaceBase }
                    GradientStop { position: 0.6; color: Qt.alpha(Theme.surfaceBase, 0.9999) }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            Flickable {
                x: 12
                y: 16
                width: parent.width - 24
                height: chips.height
                contentWidth: chips.width
                clip: true
                Row {
                    id: chips
                    spacing: 8
                    Repeater {
                        model: root.visibleFilters
                        HapticButton {
                            id: chip
                            required property int modelData
                            readonly property bool active: root.filter === modelData
                            objectName: "filterChip"
                            haptic: Haptics.Select
                            leftPadding: 15
                            rightPadding: 15
                            topPadding: 10
                            bottomPadding: 10
                            background: Rectangle {
                                radius: height / 2
                                color: chip.active ? Theme.accentBlue : Theme.surfaceCard
                            }
                            contentItem: Text {
                                text: root.chipTitle(chip.modelData)
                                font.pixelSize: Theme.subheadline
                                color: chip.active ? Theme.pureWhite : Theme.labelPrimary
                            }
                            onClicked: root.tapChip(chip.modelData)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: libraryRow
        ModelLibraryRow {
            Layout.fillWidth: true
            canSelect: root.hasSelectionMode
            isSelected: root.isCurrentModel(modelId, type)
            onPicked: id => root.applySelection(id)
            onDetailRequested: id => root.detailModelId = id
        }
    }
    Component {
        id: failureCard
        AlertModal {
            objectName: "failedDownloadModal"
            symbol: "exclamationmark.triangle.fill"
            title: qsTr("Failed to download model")
            message: qsTr("An error occurred while downloading %1. Please try again.").arg(root.failedModel ? root.failedModel.name : "")
            ModalButton { objectName: "failedDownloadOk"; text: qsTr("OK") }
        }
    }
    Component {
        id: detailCard
        ModelDetailSheet {
            modelId: root.detailModelId
            onClosed: modalHost.dismissModal()
        }
    }
}
