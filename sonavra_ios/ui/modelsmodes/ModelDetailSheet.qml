import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes

// One model's sheet: logo, name and edition, the header control, the information rows, one
// notice, and the actions its state allows: download, cancel, remove, edit a custom language
// model, and use the model in every mode (after a confirmation, since it changes them all).
ColumnLayout {
    id: root
    objectName: "modelDetailSheet"

    property string modelId
    property bool confirmingAllModes: false

    signal closed()

    readonly property int revision: ModelFacts.revision
    readonly property var model: ModelFacts.after(revision, ModelManager.model(modelId))
    readonly property int status: ModelFacts.after(revision, ModelManager.status(modelId))
    readonly property real progress: ModelFacts.after(revision, ModelManager.downloadProgress(modelId))
    readonly property bool isFavorite: ModelFacts.after(revision, SettingsManager.isFavoriteModelID(modelId))
    readonly property bool policyCloudEnabled: OrganizationPolicy.inForce, OrganizationPolicy.cloudModelsEnabled
    readonly property int availability: ModelFacts.after(revision, ModelFacts.availability(modelId))
    readonly property bool blocked: ModelFacts.isBlockedByOrganization(modelId, revision + (policyCloudEnabled ? 1 : 0))
    readonly property bool customLanguageModel: ModelFacts.after(revision, ModelFacts.isCustomLanguageModel(modelId))
    readonly property bool showsUseInAllModes: ModelFacts.showsUseInAllModes(modelId, revision + status + modeCount + (policyCloudEnabled ? 1 : 0))
    readonly property string edition: ModelFacts.editionName(modelId)
    readonly property int modeCount: ModelFacts.after(revision, modesSource.rowCount())
    readonly property var modesSource: ModeManager.modes

    function download() {
        SettingsManager.addFavoriteModelID(modelId)
        ModelManager.download(modelId)
    }
    function cancelDownload() {
        ModelManager.cancelDownload(modelId)
    }
    function remove() {
        ModelManager.deleteModel(modelId)
        SettingsManager.removeFavoriteModelID(modelId)
        closed()
    }
    function applyToAllModes() {
        ModeManager.applyModelToAllModes(modelId)
        confirmingAllModes = false
        closed()
    }
    function edit() {
        // Closing the sheet lets its owner clear modelId, so the model is taken first.
        const active = ModeManager.activeMode
        const model = modelId
        closed()
        RouteManager.navigateToCustomLanguageModel(active, model)
    }
    function buttonLabel(word) {
        return model.size !== "" ? word + qsTr(" (%1)").arg(model.size) : word
    }

    spacing: 20

    RowLayout {
        objectName: "detailHeader"
        Layout.fillWidth: true
        Layout.topMargin: 28
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        spacing: 12
        IntelligenceLogo {
            readonly property var provider: ModelFacts.after(root.revision, ModelFacts.displayProvider(root.modelId))
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            cornerRadius: 8
            providerId: provider.id || "sonavra"
            isWhisperModel: ModelFacts.isWhisperModel(root.modelId)
            isOrganization: ModelFacts.after(root.revision, ModelManager.isOrganizationModel(root.modelId))
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Text {
                objectName: "detailName"
                text: root.model.name
                textFormat: Text.PlainText
                font.pixelSize: Theme.headline
                font.weight: Font.DemiBold
                color: Theme.labelPrimary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                objectName: "detailEdition"
                visible: root.edition !== ""
                text: root.edition
                font.pixelSize: Theme.caption
                color: Theme.labelSecondary
            }
        }
        Item {
            Layout.preferredHeight: 28
            Layout.preferredWidth: headerControl.width
            Row {
                id: headerControl
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Text {
                    objectName: "detailPercent"
                    visible: root.status === VoiceModelStatus.Downloading
                    anchors.verticalCenter: parent.verticalCenter
                    text: Math.floor(root.progress * 100 + 0.5).toLocaleString(Qt.locale(), "f", 0) + "%"
                    font.pixelSize: Theme.body
                    color: Theme.labelSecondary
                }
                ProgressRing {
                    objectName: "detailProgressRing"
                    visible: root.status === VoiceModelStatus.Downloading
                    width: 26; height: 26
                    trackWidth: 4
                    arcWidth: 4
                    progress: root.progress
                }
                HapticButton {
                    objectName: "detailFavoriteButton"
                    visible: root.status !== VoiceModelStatus.Downloading
                             && (root.isFavorite || (root.availability !== ModelAvailability.Unsupported
                                                     && root.availability !== ModelAvailability.Deprecated))
                    haptic: Haptics.Tap
                    contentItem: SymbolIcon {
                        name: root.isFavorite ? "star.fill" : "star"
                        pointSize: 22
                        color: Theme.labelSecondary
                    }
                    onClicked: SettingsManager.toggleFavoriteModelID(root.modelId)
                }
                SymbolIcon {
                    objectName: "detailWarning"
                    visible: root.status !== VoiceModelStatus.Downloading && !root.isFavorite
                             && (root.availability === ModelAvailability.Unsupported || root.availability === ModelAvailability.Deprecated)
                    name: root.availability === ModelAvailability.Unsupported ? "iphone.slash" : "exclamationmark.circle"
                    pointSize: 22
                    color: Theme.labelSecondary
                }
            }
        }
    }

    ColumnLayout {
        objectName: "detailRows"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        spacing: 20
        DetailRow {
            objectName: "providerRow"
            title: root.model.engine === EngineType.Sdk ? qsTr("Powered by") : qsTr("Provider")
            value: root.model.engine === EngineType.Sdk ? "Sdk" : ModelFacts.providerText(root.modelId, root.revision + (root.policyCloudEnabled ? 1 : 0))
        }
        DetailRow {
            objectName: "typeRow"
            title: qsTr("Type")
            value: ModelFacts.typeText(root.modelId)
        }
        DetailRow {
            objectName: "speedRow"
            visible: !root.customLanguageModel
            title: qsTr("Speed")
            rating: root.model.speed
        }
        DetailRow {
            objectName: "accuracyRow"
            visible: !root.customLanguageModel
            title: qsTr("Accuracy")
            rating: root.model.accuracy
        }
        DetailRow {
            objectName: "modelIdRow"
            visible: root.customLanguageModel && root.model.modelID !== ""
            title: qsTr("Model ID")
            value: root.model.modelID
        }
        DetailRow {
            objectName: "endpointRow"
            visible: root.customLanguageModel && root.model.hostURL !== ""
            title: qsTr("Endpoint")
            value: root.model.hostURL
        }
    }

    Row {
        objectName: "detailNotice"
        readonly property bool shown: root.availability === ModelAvailability.SlowInKeyboard
                                      || root.availability === ModelAvailability.Experimental
                                      || root.availability === ModelAvailability.Legacy
        readonly property color tint: root.availability === ModelAvailability.SlowInKeyboard ? Theme.labelSecondary : Theme.accentOrange
        visible: shown
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.availability === ModelAvailability.Legacy ? "hourglass" : "exclamationmark.circle"
            pointSize: Theme.subheadline
            color: parent.tint
        }
        Text {
            objectName: "detailNoticeText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.availability === ModelAvailability.SlowInKeyboard ? qsTr("May run a bit slower in the Keyboard")
                : root.availability === ModelAvailability.Experimental ? qsTr("Experimental model, results may vary")
                : qsTr("Legacy model, newer options available")
            font.pixelSize: Theme.subheadline
            font.weight: Font.Medium
            color: parent.tint
        }
    }

    ColumnLayout {
        objectName: "detailActions"
        Layout.fillWidth: true
        Layout.topMargin: 16
        spacing: 10

        Text {
            objectName: "allModesQuestion"
            visible: root.confirmingAllModes
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Use %1 in all %2 modes? Each mode's own choice is replaced.").arg(root.model.name).arg(root.modeCount)
            font.pixelSize: Theme.subheadline
            color: Theme.labelSecondary
        }
        RowLayout {
            visible: root.confirmingAllModes
            Layout.fillWidth: true
            spacing: 10
            SonaButton {
                objectName: "allModesBackButton"
                Layout.fillWidth: true
                text: qsTr("Back")
                appearance: SonaButton.Secondary
                onClicked: root.confirmingAllModes = false
            }
            SonaButton {
                objectName: "allModesConfirmButton"
                Layout.fillWidth: true
                text: qsTr("Use in all modes")
                appearance: SonaButton.Primary
                onClicked: root.applyToAllModes()
            }
        }
        SonaButton {
            objectName: "useInAllModesButton"
            visible: root.showsUseInAllModes && !root.confirmingAllModes
            Layout.fillWidth: true
            text: qsTr("Use in all modes")
            appearance: SonaButton.Secondary
            onClicked: root.confirmingAllModes = true
        }
        SonaButton {
            objectName: "mainAction"
            readonly property string kind: root.availability === ModelAvailability.Deprecated ? "deprecated"
                : root.availability === ModelAvailability.Unsupported ? "unsupported"
                : root.customLanguageModel ? "edit"
                : root.status === VoiceModelStatus.Downloading ? "cancel"
                : root.status === VoiceModelStatus.NotDownloaded ? "download"
                : root.status === VoiceModelStatus.Downloaded ? "remove" : ""
            visible: kind !== "" && !root.confirmingAllModes
            Layout.fillWidth: true
            text: kind === "deprecated" ? qsTr("Deprecated")
                : kind === "unsupported" ? qsTr("Device unsupported")
                : kind === "edit" ? qsTr("Edit")
                : kind === "cancel" ? qsTr("Cancel")
                : kind === "download" ? root.buttonLabel(qsTr("Download"))
                : root.buttonLabel(qsTr("Remove"))
            appearance: kind === "edit" || kind === "download" ? SonaButton.Primary
                : kind === "remove" ? SonaButton.Danger : SonaButton.Secondary
            enabled: kind !== "deprecated" && kind !== "unsupported" && !(kind === "download" && root.blocked)
            onClicked: {
                if (kind === "edit") root.edit()
                else if (kind === "cancel") root.cancelDownload()
                else if (kind === "download") root.download()
                else if (kind === "remove") root.remove()
            }
        }
    }
}
