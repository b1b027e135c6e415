import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes

// One model of the library or of a mode's picker: the state control (favourite star, download
// button, progress ring or warning), the provider logo, the name with its tags, and the check
// mark or the download size. A tap picks a usable model in a picker and otherwise opens the
// model's detail sheet.
Item {
    id: root
    objectName: "modelLibraryRow"

    required property string modelId
    required property string name
    required property int type
    required property int engine
    required property string size
    required property bool legacy
    required property bool isFavorite
    required property int status
    required property real progress
    property bool canSelect: false
    property bool isSelected: false

    signal picked(string modelId)
    signal detailRequested(string modelId)

    readonly property int revision: ModelFacts.revision
    readonly property bool policyCloudEnabled: OrganizationPolicy.inForce, OrganizationPolicy.cloudModelsEnabled
    readonly property bool dimmed: ModelFacts.isDimmed(modelId, revision + status + (policyCloudEnabled ? 1 : 0))
    readonly property int controlState: ModelFacts.controlState(modelId, revision + status + (isFavorite ? 1 : 0))
    readonly property string tags: ModelFacts.tagsText(modelId)
    readonly property color tagColor: dimmed ? Theme.labelTertiary : Theme.labelSecondary

    function handleTap() {
        if (canSelect && ModelFacts.isUsable(modelId))
            picked(modelId)
        else
            detailRequested(modelId)
    }

    implicitHeight: 28

    RowLayout {
        anchors.fill: parent
        spacing: 16

        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            HapticButton {
                objectName: "favoriteButton"
                visible: root.controlState === ModelControlState.Favorite
                anchors.centerIn: parent
                haptic: Haptics.Tap
                contentItem: SymbolIcon {
                    name: root.isFavorite ? "star.fill" : "star"
                    pointSize: 22
                    color: root.isFavorite ? Theme.labelSecondary : Theme.labelTertiary
                }
                onClicked: SettingsManager.toggleFavoriteModelID(root.modelId)
            }
            Rectangle {
                objectName: "downloadButton"
                visible: root.controlState === ModelControlState.Download
                anchors.centerIn: parent
                width: 22; height: 22; radius: 11
                color: "transparent"
                border.width: 2
                border.color: Theme.labelPrimary
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "arrow.down"
                    pointSize: 12
                    color: Theme.labelPrimary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.handleTap()
                }
            }
            ProgressRing {
                objectName: "progressRing"
                visible: root.controlState === ModelControlState.Progress
                anchors.centerIn: parent
                progress: root.progress
            }
            SymbolIcon {
                objectName: "warningImage"
                visible: root.controlState === ModelControlState.DeprecatedWarning
                         || root.controlState === ModelControlState.Unsupported
                anchors.centerIn: parent
                name: root.controlState === ModelControlState.Unsupported ? "iphone.slash" : "exclamationmark.circle"
                pointSize: 22
                color: Theme.labelSecondary
            }
        }

        MouseArea {
            id: tapArea
            objectName: "rowTapArea"
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            onClicked: root.handleTap()

            RowLayout {
                anchors.fill: parent
                spacing: 0
                IntelligenceLogo {
                    readonly property var provider: ModelFacts.after(root.revision, ModelFacts.displayProvider(root.modelId))
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    Layout.rightMargin: 12
                    cornerRadius: 8
                    providerId: provider.id || "sonavra"
                    isWhisperModel: ModelFacts.isWhisperModel(root.modelId)
                    isOrganization: ModelFacts.after(root.revision, ModelManager.isOrganizationModel(root.modelId))
                }
                RowLayout {
                    id: line
                    spacing: 8
                    Layout.fillWidth: true
                    Text {
                        objectName: "modelName"
                        text: root.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.body
                        color: root.dimmed ? Theme.labelSecondary : Theme.labelPrimary
                        // The name gives way (elided) before the tags, marks and size do.
                        readonly property real trailing: (tagsText.visible ? tagsText.implicitWidth + 8 : 0)
                            + (hourglass.visible ? hourglass.width + 8 : 0) + 12 + 8
                            + (selectedMark.visible ? selectedMark.width + 8 : 0)
                            + (sizeText.visible ? sizeText.implicitWidth : 0)
                        Layout.preferredWidth: Math.max(Math.min(implicitWidth, tapArea.width - 28 - 12 - trailing), Math.min(40, implicitWidth))
                        Layout.fillWidth: false
                    }
                    Text {
                        id: tagsText
                        objectName: "modelTags"
                        visible: root.tags !== ""
                        text: root.tags
                        font.pixelSize: Theme.body
                        color: root.tagColor
                        Layout.minimumWidth: implicitWidth
                    }
                    SymbolIcon {
                        id: hourglass
                        visible: root.legacy
                        name: "hourglass"
                        pointSize: Theme.body
                        color: root.tagColor
                    }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
                    Checkmark {
                        id: selectedMark
                        objectName: "selectedMark"
                        visible: root.isSelected
                    }
                    Text {
                        id: sizeText
                        objectName: "modelSize"
                        visible: !root.isSelected && root.type === ModelType.Voice && root.engine !== EngineType.Cloud
                        text: root.size
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.body
                        color: root.tagColor
                        Layout.minimumWidth: implicitWidth
                    }
                }
            }
        }
    }
}
