import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes
import "Dismiss.js" as Dismiss

// Connects a language model of the user's own account (OpenAI, Anthropic, or any endpoint that
// speaks either format) to a mode. Save proves the key with the provider first; the key is kept
// in the keyring with the model, never in the mode's file.
HeaderScreen {
    id: root
    objectName: "modelCustomConfigurationView"

    property modeValue mode
    property string modelId: ""
    property int presentationContext: ModePresentationContext.Stack
    property bool apiKeyIsHidden: true
    property bool compatibilityInfoIsDisplayed: false
    property bool deleteTapped: false
    readonly property alias editor: editor

    signal dismissed()

    function dismiss() {
        Dismiss.dismiss(root)
    }

    CustomModelEditor {
        id: editor
        onDone: root.dismiss()
    }
    Component.onCompleted: {
        if (modelId !== "")
            editor.load(modelId)
        editor.refreshModelIDs()
    }

    title: editor.modelID === "" ? qsTr("Custom LLM") : editor.name
    plain: presentationContext === ModePresentationContext.Sheet
    trailing: Component {
        HapticButton {
            objectName: "editorMenuButton"
            visible: editor.existingID !== ""
            haptic: Haptics.Select
            implicitWidth: 44
            implicitHeight: 44
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "ellipsis"
                    pointSize: Theme.body
                    color: Theme.labelSecondary
                }
            }
            onClicked: editorMenu.popup(this, 0, height)
            PullDownMenu {
                id: editorMenu
                Basic.MenuItem {
                    objectName: "duplicateModelItem"
                    text: "Duplicate"
                    onTriggered: editor.duplicate()
                }
                Basic.MenuItem {
                    objectName: "deleteModelItem"
                    text: "Delete"
                    onTriggered: {
                        root.deleteTapped = !root.deleteTapped
                        editor.remove()
                    }
                }
            }
        }
    }

    ModalHost {
        anchors.fill: parent
        isDisplayed: root.compatibilityInfoIsDisplayed
        onDismissed: root.compatibilityInfoIsDisplayed = false
        card: Component {
            AlertModal {
                objectName: "compatibilityModal"
                symbol: "info.circle"
                title: qsTr("Compatibility")
                message: qsTr("The custom provider must expose an OpenAI-compatible chat completions endpoint, or an Anthropic-compatible messages endpoint. Enter the full URL.")
                ModalButton { text: qsTr("Got it") }
            }
        }

        ColumnLayout {
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            GroupedListContainer {
                Layout.fillWidth: true
                RowLayout {
                    objectName: "providerRow"
                    spacing: 4
                    Text {
                        text: qsTr("Provider")
                        font.pixelSize: Theme.body
                        color: Theme.labelPrimary
                    }
                    Item { Layout.fillWidth: true }
                    IntelligenceLogo {
                        Layout.preferredWidth: 19
                        Layout.preferredHeight: 19
                        cornerRadius: 5
                        providerId: editor.providerId
                    }
                    SlimPicker {
                        objectName: "providerPicker"
                        options: [
                            { value: "openai", label: "OpenAI" },
                            { value: "anthropic", label: "Anthropic" },
                            { value: "custom", label: "Custom" }
                        ]
                        selection: editor.providerId
                        onSelected: value => editor.providerId = value
                    }
                }
                RowLayout {
                    objectName: "companyRow"
                    visible: editor.isCustomProvider
                    spacing: 8
                    Text {
                        text: qsTr("Company")
                        font.pixelSize: Theme.body
                        color: Theme.labelPrimary
                        Layout.preferredWidth: 90
                    }
                    FocusableTextField {
                        id: companyField
                        objectName: "companyField"
                        Layout.fillWidth: true
                        placeholder: qsTr("Provider Company Name")
                        text: editor.providerName
                        onTextEdited: text => editor.providerName = text
                        onSubmitted: modelField.focusField()
                    }
                    SymbolIcon {
                        objectName: "compatibilityButton"
                        name: "info.circle"
                        color: Theme.labelSecondary
                        pointSize: Theme.body
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.compatibilityInfoIsDisplayed = true
                        }
                    }
                }
                RowLayout {
                    objectName: "apiURLRow"
                    visible: editor.isCustomProvider
                    spacing: 8
                    Text {
                        text: qsTr("API URL")
                        font.pixelSize: Theme.body
                        color: Theme.labelPrimary
                        Layout.preferredWidth: 90
                    }
                    FocusableTextField {
                        id: urlField
                        objectName: "apiURLField"
                        Layout.fillWidth: true
                        placeholder: "api.example.com/v1/chat/completions"
                        text: editor.apiURL
                        onTextEdited: text => editor.apiURL = text
                        onSubmitted: keyField.focusField()
                    }
                }
                RowLayout {
                    objectName: "apiKeyRow"
                    spacing: 8
                    Text {
                        objectName: "apiKeyLabel"
                        text: qsTr("API Key")
                        font.pixelSize: Theme.body
                        color: editor.apiKeyErrorIsDisplayed ? Theme.accentOrange : Theme.labelPrimary
                        Layout.preferredWidth: 90
                    }
                    FocusableTextField {
                        id: keyField
                        objectName: "apiKeyField"
                        Layout.fillWidth: true
                        placeholder: "sk_xxxxxxxxxxxxxxxxxxxxxxxxxxx"
                        echoMode: root.apiKeyIsHidden ? TextInput.Password : TextInput.Normal
                        text: editor.apiKey
                        onTextEdited: text => editor.apiKey = text
                        onSubmitted: keyField.focus = false
                    }
                    HapticButton {
                        objectName: "revealKeyButton"
                        haptic: Haptics.Select
                        contentItem: SymbolIcon {
                            name: root.apiKeyIsHidden ? "eye.fill" : "eye.slash.fill"
                            color: Theme.labelSecondary
                            pointSize: Theme.body
                        }
                        onClicked: root.apiKeyIsHidden = !root.apiKeyIsHidden
                    }
                }
            }

            GroupedListContainer {
                Layout.fillWidth: true
                RowLayout {
                    objectName: "customModelRow"
                    visible: editor.isCustomProvider
                    spacing: 8
                    Text {
                        text: qsTr("Model ID")
                        font.pixelSize: Theme.body
                        color: Theme.labelPrimary
                        Layout.preferredWidth: 90
                    }
                    FocusableTextField {
                        id: modelField
                        objectName: "modelIDField"
                        Layout.fillWidth: true
                        placeholder: "custom-model-v1"
                        text: editor.modelID
                        onTextEdited: text => editor.modelID = text
                        onSubmitted: keyField.focusField()
                    }
                }
                PickerRow {
                    objectName: "modelPicker"
                    visible: !editor.isCustomProvider
                    enabled: editor.hasFetchedModelIDs
                    title: qsTr("Model ID")
                    options: editor.modelOptions
                    selection: editor.modelID
                    onSelected: value => editor.modelID = value
                }
            }
        }
    }

    BottomBar {
        Column {
            width: parent.width
            spacing: 8
            Text {
                // The stored key is not in the field because the keyring has not given it.
                objectName: "apiKeyNote"
                visible: editor.apiKeyNote !== "" && !editor.apiKeyErrorIsDisplayed
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: editor.apiKeyNote
                font.pixelSize: Theme.caption
                color: Theme.labelSecondary
            }
            Text {
                objectName: "keyErrorText"
                visible: editor.apiKeyErrorIsDisplayed
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: editor.errorText
                font.pixelSize: Theme.caption
                color: Theme.accentOrange
            }
            SonaButton {
                objectName: "saveButton"
                width: parent.width
                text: editor.apiKeyTestingInProgress ? "…" : qsTr("Save")
                appearance: SonaButton.Primary
                enabled: !editor.saveIsDisabled
                onClicked: editor.save(root.mode)
            }
        }
    }

    HapticFeedback { haptic: Haptics.Destructive; trigger: root.deleteTapped }
}
