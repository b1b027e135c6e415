import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Onboarding
import Sonavra.Settings
import Sonavra.State

// The keyboard's settings: its language and layout, key sounds, capitalisation while typing and
// of inserted dictation, all kept in the suite the keyboard program reads; and whether the
// keyboard is set up in the desktop's input sources. Only what the keyboard acts on is offered:
// it has no haptics engine, no word suggestions and no auto-correction to switch.
HeaderScreen {
    id: root
    objectName: "settingsKeyboardView"

    property alias inputModeLanguages: choices.inputModeLanguages
    property var languageChoices: []
    readonly property string languageOverride: SharedPreferences.revision, SharedPreferences.stringValue("keyboardLanguageOverride", "system")
    readonly property string layoutOverride: SharedPreferences.revision, SharedPreferences.stringValue("keyboardLayoutOverride", "auto")
    readonly property bool autocapitalizeInsertEnabled: SharedPreferences.revision, SharedPreferences.boolValue("autocapitalizeInsertEnabled", true)
    readonly property var layoutChoices: choices.inputModeLanguages, choices.layoutChoices(languageOverride)

    title: qsTr("Keyboard")

    KeyboardChoices { id: choices }
    KeyboardEngineStatus { id: keyboardStatus }

    function setLanguageOverride(code) {
        if (code === languageOverride)
            return
        SharedPreferences.setString("keyboardLanguageOverride", code)
        // A new language starts on its own first layout.
        const layouts = choices.layoutChoices(code)
        setLayoutOverride(layouts.length > 0 ? layouts[0].code : "auto")
        choices.applyLocale(code)
    }
    function setLayoutOverride(code) {
        if (code === layoutOverride)
            return
        SharedPreferences.setString("keyboardLayoutOverride", code)
        choices.applyLocale(languageOverride)
    }
    function hasCode(list, code) {
        for (let i = 0; i < list.length; ++i) {
            if (list[i].code === code)
                return true
        }
        return false
    }
    function synchronizeSettings() {
        languageChoices = choices.makeLanguageChoices()
        if (!hasCode(languageChoices, languageOverride))
            setLanguageOverride("system")
        const layouts = choices.layoutChoices(languageOverride)
        if (layouts.length > 0 && !hasCode(layouts, layoutOverride))
            setLayoutOverride(layouts[0].code)
        choices.applyLocale(languageOverride)
        SharedPreferences.setBool("autocapitalizationEnabled", choices.autocapitalization)
    }

    Component.onCompleted: {
        synchronizeSettings()
        keyboardStatus.check()
    }
    // Back from the desktop's settings: the input modes may have changed (the status row
    // checks again by itself).
    Connections {
        target: choices
        function onApplicationActivated() { root.languageChoices = choices.makeLanguageChoices() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        GroupedListContainer {
            Layout.fillWidth: true
            PickerRow {
                objectName: "languageRow"
                title: qsTr("Language")
                options: root.languageChoices.map(c => ({ value: c.code, label: c.name }))
                selection: root.languageOverride
                onSelected: value => root.setLanguageOverride(value)
            }
            PickerRow {
                objectName: "layoutRow"
                visible: root.layoutChoices.length >= 2
                title: qsTr("Layout")
                options: root.layoutChoices.map(c => ({ value: c.code, label: c.name }))
                selection: root.layoutOverride
                onSelected: value => root.setLayoutOverride(value)
            }
        }

        GroupedListContainer {
            Layout.fillWidth: true
            ToggleRow {
                objectName: "soundRow"
                label: qsTr("Sound")
                isOn: choices.audioFeedback
                onToggled: on => choices.audioFeedback = on
            }
        }

        GroupedListContainer {
            Layout.fillWidth: true
            ToggleRow {
                objectName: "autocapitalizationRow"
                label: qsTr("Auto-Capitalization")
                isOn: choices.autocapitalization
                onToggled: on => {
                    choices.autocapitalization = on
                    SharedPreferences.setBool("autocapitalizationEnabled", choices.autocapitalization)
                }
            }
            ToggleRow {
                objectName: "autocapitalizeDictationRow"
                label: qsTr("Auto-Capitalize Dictation")
                isOn: root.autocapitalizeInsertEnabled
                onToggled: on => SharedPreferences.setBool("autocapitalizeInsertEnabled", on)
            }
        }

        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true
            Text {
                text: qsTr("Status")
                font.pixelSize: Theme.subheadline
                font.capitalization: Font.SmallCaps
                color: Theme.labelSecondary
                Layout.leftMargin: 20
                Layout.topMargin: 8
            }
            GroupedListContainer {
                Layout.fillWidth: true
                HapticButton {
                    objectName: "keyboardStatusRow"
                    Layout.fillWidth: true
                    contentItem: StatusRow {
                        label: qsTr("Keyboard")
                        isEnabled: keyboardStatus.state === KeyboardEngineStatus.Ready
                    }
                    onClicked: keyboardStatus.openSettings()
                }
                HapticButton {
                    objectName: "fullAccessStatusRow"
                    Layout.fillWidth: true
                    // Whoever adds the input method reaches every text field: nothing to grant.
                    contentItem: StatusRow {
                        label: qsTr("Full Access")
                        isEnabled: true
                    }
                    onClicked: keyboardStatus.openSettings()
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
