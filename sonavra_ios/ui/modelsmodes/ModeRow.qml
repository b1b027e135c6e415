import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes

// One card of the mode list: the mode's icon and name, the marks of its models (or the update
// note) and a chevron. Every other card fades while one is dragged.
Rectangle {
    id: root
    objectName: "modeRow"

    required property var mode
    property bool isDragged: false
    property bool otherIsDragged: false
    property real cornerRadius: 26

    readonly property int revision: ModelFacts.revision
    readonly property bool offersUpdate: ModelFacts.after(revision, ModelFacts.isVantorLegacyOffer(mode))
    readonly property bool voiceFound: ModelFacts.after(revision, ModelManager.hasModel(mode.voiceModelID)) && ModelManager.model(mode.voiceModelID).type === ModelType.Voice
    readonly property var languageModel: ModelFacts.after(revision, ModelManager.languageModelFor(mode))
    readonly property bool languageFound: languageModel.id !== ""
    readonly property bool showsLanguageLogo: mode.languageModelEnabled
        && (languageFound || ModelFacts.hasProvider(mode.languageModelProviderID))

    function blocked(id) {
        return OrganizationPolicy.inForce && !OrganizationPolicy.cloudModelsEnabled && ModelFacts.isBlockedByOrganization(id)
    }

    implicitHeight: Math.max(42, row.implicitHeight) + 24
    radius: cornerRadius
    color: Theme.surfaceCard
    opacity: otherIsDragged ? 0.25 : 1
    Behavior on opacity { NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve } }

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
        opacity: root.isDragged ? 1 : 0
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        SymbolIcon {
            objectName: "modeIcon"
            name: root.mode.iconName
            color: Theme.labelSecondaryVivid
            pointSize: Theme.body
            Layout.preferredWidth: 24
            Layout.alignment: Qt.AlignVCenter
        }
        Text {
            objectName: "modeName"
            text: root.mode.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.body
            color: Theme.labelPrimary
            Layout.fillWidth: true
        }
        ModeUpdateAvailableLabel {
            visible: root.offersUpdate
        }
        Rectangle {
            objectName: "modeMarks"
            visible: !root.offersUpdate
            opacity: root.voiceFound ? 1 : 0
            implicitWidth: marks.implicitWidth + 14
            implicitHeight: 42
            radius: 12
            color: Theme.fillTertiary
            border.width: Theme.dark ? 1 : 0
            border.color: Theme.separatorLine
            Row {
                id: marks
                anchors.centerIn: parent
                spacing: 5
                IntelligenceLogo {
                    objectName: "voiceLogo"
                    readonly property var provider: ModelFacts.after(root.revision, ModelFacts.displayProvider(root.mode.voiceModelID))
                    width: 28; height: 28
                    cornerRadius: 7.5
                    providerId: provider.id || "sonavra"
                    isWhisperModel: ModelFacts.after(root.revision, ModelFacts.isWhisperModel(root.mode.voiceModelID))
                    status: root.blocked(root.mode.voiceModelID) ? IntelligenceLogo.Locked : IntelligenceLogo.None
                }
                IntelligenceLogo {
                    objectName: "languageLogo"
                    visible: root.voiceFound && root.showsLanguageLogo
                    readonly property var provider: root.languageFound ? ModelFacts.displayProvider(root.languageModel.id)
                                                                       : ModelFacts.provider(root.mode.languageModelProviderID)
                    width: 28; height: 28
                    cornerRadius: 7.5
                    providerId: provider.id || "sonavra"
                    status: !root.languageFound ? IntelligenceLogo.Warning
                          : root.blocked(root.languageModel.id) ? IntelligenceLogo.Locked : IntelligenceLogo.None
                }
            }
        }
        SymbolIcon {
            name: "chevron.right"
            pointSize: Theme.caption
            color: Theme.labelSecondary
        }
    }
}
