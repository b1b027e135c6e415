import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Settings
import Sonavra.State

// The app-wide preferences: appearance, haptics, sounds, microphone, session timeout, media
// playback while recording, how long recordings are kept, experimental models; and erasing the
// whole recording history. Each control writes its key the moment it changes.
HeaderScreen {
    id: root
    objectName: "settingsConfigView"

    // "confirmDeleteAll", "organizationRetention" or "".
    property string modalItem: ""
    readonly property bool retentionLocked: OrganizationPolicy.inForce && OrganizationPolicy.recordingRetentionDuration > 0
    readonly property var allModels: ModelManager.models
    readonly property bool showsExperimental: allModels.count, SettingsConfig.hasExperimentalModels()

    function standardValue(key) {
        Preferences.revision
        const fallback = SettingsConfig.defaultValue(key)
        return typeof fallback === "string" ? Preferences.stringValue(key, fallback)
             : typeof fallback === "boolean" ? Preferences.boolValue(key, fallback)
             : Preferences.numberValue(key, fallback)
    }
    function suiteValue(key) {
        SharedPreferences.revision
        const fallback = SettingsConfig.defaultValue(key)
        return typeof fallback === "string" ? SharedPreferences.stringValue(key, fallback)
             : typeof fallback === "boolean" ? SharedPreferences.boolValue(key, fallback)
             : SharedPreferences.numberValue(key, fallback)
    }
    function deleteAllRecordings() {
        SettingsConfig.deleteAllRecordings()
    }

    title: qsTr("Configuration")

    ModalHost {
        id: modalHost
        anchors.fill: parent
        isDisplayed: root.modalItem !== ""
        onDismissed: root.modalItem = ""
        card: root.modalItem === "confirmDeleteAll" ? deleteAllCard : retentionCard

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 16
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12

            GroupedListContainer {
                Layout.fillWidth: true
                PickerRow {
                    objectName: "appearanceRow"
                    title: qsTr("Appearance")
                    options: [{ value: "Light", label: qsTr("Light") }, { value: "Dark", label: qsTr("Dark") },
                              { value: "System", label: qsTr("System") }]
                    selection: root.standardValue("colorSchemePreference")
                    onSelected: value => {
                        Preferences.setString("colorSchemePreference", value)
                        Theme.applyStoredColorScheme()
                    }
                }
                PickerRow {
                    objectName: "hapticsRow"
                    title: qsTr("Haptics")
                    options: [{ value: "System", label: qsTr("System") }, { value: "Off", label: qsTr("Off") }]
                    selection: root.standardValue("systemHapticsPreference")
                    onSelected: value => Preferences.setString("systemHapticsPreference", value)
                }
                ToggleRow {
                    objectName: "soundEffectsRow"
                    label: qsTr("Sound Effects")
                    isOn: root.suiteValue("recordingSoundEffectsEnabled")
                    onToggled: on => SharedPreferences.setBool("recordingSoundEffectsEnabled", on)
                }
            }

            GroupedListContainer {
                Layout.fillWidth: true
                ToggleRow {
                    objectName: "builtInMicrophoneRow"
                    label: qsTr("Prefer Built-In Microphone")
                    isOn: root.suiteValue("preferBuiltInMicrophone")
                    onToggled: on => SharedPreferences.setBool("preferBuiltInMicrophone", on)
                }
                PickerRow {
                    objectName: "sessionTimeoutRow"
                    title: qsTr("Session Timeout")
                    options: [
                        { value: 5, label: qsTr("5 seconds") }, { value: 15, label: qsTr("15 seconds") },
                        { value: 30, label: qsTr("30 seconds") }, { value: 60, label: qsTr("1 minute") },
                        { value: 120, label: qsTr("2 minutes") }, { value: 180, label: qsTr("3 minutes") },
                        { value: 300, label: qsTr("5 minutes") }, { value: 900, label: qsTr("15 minutes") },
                        { value: 1800, label: qsTr("30 minutes") }, { value: 3600, label: qsTr("1 hour") },
                        { value: -1, label: qsTr("Never") }
                    ]
                    selection: root.suiteValue("recordingTimeoutInterval")
                    onSelected: value => SharedPreferences.setNumber("recordingTimeoutInterval", value)
                }
                PickerRow {
                    objectName: "mediaPlaybackRow"
                    title: qsTr("Media Playback")
                    options: [{ value: "Keep Playing", label: qsTr("Keep Playing") },
                              { value: "Lower Volume", label: qsTr("Lower Volume") },
                              { value: "Pause", label: qsTr("Pause") }]
                    selection: root.suiteValue("mediaPlaybackBehavior")
                    onSelected: value => SharedPreferences.setString("mediaPlaybackBehavior", value)
                }
                RowLayout {
                    objectName: "keepRecordingsRow"
                    spacing: 6
                    Layout.fillWidth: true
                    Text {
                        text: qsTr("Keep Recordings")
                        font.pixelSize: Theme.body
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Theme.body * 0.8
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.labelPrimary
                        Layout.fillWidth: !root.retentionLocked
                    }
                    HapticButton {
                        objectName: "retentionInfo"
                        visible: root.retentionLocked
                        contentItem: SymbolIcon {
                            name: "info.circle"
                            pointSize: Theme.body
                            color: Theme.labelSecondary
                        }
                        onClicked: root.modalItem = "organizationRetention"
                    }
                    Item { Layout.fillWidth: root.retentionLocked }
                    SlimPicker {
                        objectName: "keepRecordingsPicker"
                        enabled: !root.retentionLocked
                        options: [
                            { value: 0, label: qsTr("Forever") }, { value: 86400, label: qsTr("1 day") },
                            { value: 604800, label: qsTr("1 week") }, { value: 1209600, label: qsTr("2 weeks") },
                            { value: 2592000, label: qsTr("1 month") }, { value: 15552000, label: qsTr("6 months") },
                            { value: 31536000, label: qsTr("1 year") }
                        ]
                        // Under an organization's retention rule its duration shows and the user's own
                        // choice stays stored for later.
                        selection: root.retentionLocked ? Math.trunc(OrganizationPolicy.recordingRetentionDuration)
                                                        : root.standardValue("recordingPreservationPeriod")
                        onSelected: value => {
                            if (!root.retentionLocked)
                                Preferences.setNumber("recordingPreservationPeriod", value)
                        }
                    }
                }
            }

            GroupedListContainer {
                objectName: "experimentalGroup"
                visible: root.showsExperimental
                Layout.fillWidth: true
                ToggleRow {
                    objectName: "experimentalRow"
                    label: qsTr("Show Experimental Models")
                    isOn: root.standardValue("experimentalModelsEnabled")
                    onToggled: on => Preferences.setBool("experimentalModelsEnabled", on)
                }
            }

            Item { Layout.fillHeight: true }

            SonaButton {
                objectName: "clearHistoryButton"
                appearance: SonaButton.Secondary
                layout: SonaButton.FullWidth
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                contentItem: Item {
                    implicitWidth: children[0].implicitWidth
                    implicitHeight: children[0].implicitHeight
                    Row {
                        spacing: 6
                        anchors.centerIn: parent
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "trash"
                            pointSize: Theme.body
                            color: Theme.accentRed
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Clear Recording History")
                            font.pixelSize: Theme.body
                            color: Theme.accentRed
                        }
                    }
                }
                onClicked: root.modalItem = "confirmDeleteAll"
            }
        }
    }

    Component {
        id: deleteAllCard
        AlertModal {
            objectName: "deleteAllAlert"
            symbol: "trash.fill"
            title: qsTr("Delete All Recordings?")
            message: qsTr("This will permanently delete all recordings.")
            ModalButton {
                objectName: "cancelDeleteAll"
                role: ModalButton.Cancel
            }
            ModalButton {
                objectName: "confirmDeleteAll"
                text: qsTr("Delete All")
                appearance: SonaButton.Danger
                onTriggered: root.deleteAllRecordings()
            }
        }
    }

    Component {
        id: retentionCard
        AlertModal {
            objectName: "retentionAlert"
            symbol: "building.2.fill"
            title: OrganizationPolicy.organizationName !== ""
                ? qsTr("Managed by %1").arg(OrganizationPolicy.organizationName) : qsTr("Managed by Organization")
            message: qsTr("Your organization has set a recording retention policy that cannot be changed.")
            ModalButton {
                objectName: "retentionOk"
                text: qsTr("OK")
            }
        }
    }
}
