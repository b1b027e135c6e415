import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes
import "Dismiss.js" as Dismiss

// The editor of one mode. It edits a private copy and hands every change to the mode manager
// at once (written to the file half a second later), so there is no save button; leaving only
// checks that a custom mode has instructions. A mode the manager does not hold yet is created
// by its first change, or by leaving through the header's button.
DropdownRoot {
    id: root
    objectName: "modeView"

    property modeValue mode
    property int presentationContext: ModePresentationContext.Stack
    // The sheet's own navigation path (set by the sheet that shows the editor).
    property ModeSheetRouter sheetRouter: null
    property bool hasBeenModified: false
    property bool isEditing: false
    property bool instructionsRequiredIsDisplayed: false
    // "", "delete", "n3VoiceUpdate", "realtimeInfo" or "mediaPlaybackInfo".
    property string modalItem: ""
    property bool iconPickerIsPresented: false
    property bool dismissTapped: false
    property bool duplicateTapped: false
    // The system's preferred languages, whose base codes pick the language menu's entries.
    property var preferredLanguages: Qt.locale().uiLanguages

    readonly property bool isSheet: presentationContext === ModePresentationContext.Sheet
    readonly property int revision: ModelFacts.revision
    readonly property var voiceModel: ModelFacts.after(revision, ModelManager.model(mode.voiceModelID))
    readonly property bool voiceFound: voiceModel.id !== "" && voiceModel.type === ModelType.Voice
    readonly property var languages: ModelFacts.after(revision, ModelFacts.voiceLanguages(mode.voiceModelID))
    readonly property bool instructionsAreValid: mode.type !== ModeType.Custom || mode.prompt !== ""
    readonly property int modeCount: ModelFacts.after(revision, modesSource.rowCount())
    // The key the editor last looked up in the manager.
    property string refreshedKey: ""

    signal dismissed()

    function dismiss() {
        Dismiss.dismiss(root)
    }
    function refreshFromManager() {
        refreshedKey = mode.key
        isEditing = ModeManager.hasMode(mode.key)
        hasBeenModified = isEditing
        // By key only: a name match could be another mode.
        if (isEditing) {
            const stored = ModeManager.mode(mode.key)
            if (!ModelFacts.sameMode(stored, mode))
                mode = stored
        }
    }
    // Every change of the copy goes through here.
    function persistEdit() {
        if (!hasBeenModified) {
            hasBeenModified = true
            ModeManager.saveMode(mode)
            ModeManager.selectMode(mode.key)
            ModeManager.publishModesToPortal()
        } else {
            ModeManager.saveMode(mode)
        }
    }
    function leave() {
        dismissTapped = !dismissTapped
        if (hasBeenModified && !instructionsAreValid) {
            instructionsRequiredIsDisplayed = true
            return
        }
        if (!hasBeenModified) {
            ModeManager.saveMode(mode)
            ModeManager.selectMode(mode.key)
            ModeManager.publishModesToPortal()
        }
        dismiss()
    }
    function duplicate() {
        duplicateTapped = !duplicateTapped
        ModeManager.duplicateMode(mode.key)
        dismiss()
    }
    function deleteMode() {
        ModeManager.deleteMode(mode.key)
        dismiss()
    }
    // kind: RouteKind.ModeLanguage / ModePrompt, or ModelLibrary with a model type.
    function navigate(kind, modelType) {
        nameField.focus = false
        if (hasBeenModified)
            ModeManager.saveMode(mode)
        if (isSheet && sheetRouter) {
            if (kind === RouteKind.ModelLibrary)
                sheetRouter.navigateToModelLibraryFor(modelType, mode)
            else
                sheetRouter.navigateToMode(kind, mode)
        } else {
            if (kind === RouteKind.ModelLibrary)
                RouteManager.navigateToModelLibraryFor(modelType, mode)
            else
                RouteManager.navigateToMode(kind, mode)
        }
    }
    function applyN3VoiceUpdate() {
        if (ModelFacts.isVantorLegacyOffer(mode)) {
            mode.voiceModelID = ModelFacts.n3VoiceID()
            persistEdit()
        }
        ModelFacts.countUsage("mode.vantor_to_n3_update")
    }
    function setRealtime(on) {
        mode.realtimeOutput = on
        if (on)
            mode.diarize = false
        persistEdit()
    }
    function setDiarize(on) {
        mode.diarize = on
        if (on)
            mode.realtimeOutput = false
        persistEdit()
    }

    Component.onCompleted: refreshFromManager()
    // A caller may hand the mode over only after building the editor (a sheet loaded on
    // demand): a stored mode must still open as stored, never as a new one.
    onModeChanged: if (mode.key !== refreshedKey) refreshFromManager()
    StackView.onActivating: refreshFromManager()

    readonly property var modesSource: ModeManager.modes
    Connections {
        target: root.modesSource
        function onDataChanged() { root.refreshFromManager() }
        function onRowsInserted() { root.refreshFromManager() }
        function onRowsRemoved() { root.refreshFromManager() }
        function onModelReset() { root.refreshFromManager() }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surfaceBase
    }

    ModalHost {
        id: modalHost
        anchors.fill: parent
        isDisplayed: root.modalItem !== ""
        onDismissed: root.modalItem = ""
        card: root.modalItem === "delete" ? deleteCard
            : root.modalItem === "n3VoiceUpdate" ? n3Card
            : root.modalItem === "realtimeInfo" ? realtimeCard : mediaCard

        CustomHeader {
            id: header
            objectName: "customHeader"
            width: parent.width
            z: 2
            plain: root.isSheet
            title: ""
            leading: Component {
                HapticButton {
                    objectName: "leaveButton"
                    haptic: Haptics.Tap
                    implicitWidth: 44
                    implicitHeight: 44
                    opacity: root.iconPickerIsPresented || nameField.isFocused ? 0 : 1
                    contentItem: Item {
                        SymbolIcon {
                            visible: !root.isSheet
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.left"
                            pointSize: 17 * Theme.fontScale
                            color: Theme.labelSecondary
                        }
                        Text {
                            visible: root.isSheet
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Done")
                            font.pixelSize: Theme.body
                            color: Theme.labelSecondary
                        }
                    }
                    onClicked: root.leave()
                }
            }
            trailing: Component {
                HapticButton {
                    objectName: "moreButton"
                    haptic: Haptics.Select
                    implicitWidth: 44
                    implicitHeight: 44
                    enabled: root.hasBeenModified
                    opacity: !root.hasBeenModified || root.iconPickerIsPresented || nameField.isFocused ? 0 : 1
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "ellipsis"
                            pointSize: Theme.body
                            color: Theme.labelSecondary
                        }
                    }
                    onClicked: moreMenu.popup(this, 0, height)
                    PullDownMenu {
                        id: moreMenu
                        Basic.MenuItem {
                            objectName: "duplicateItem"
                            text: qsTr("Duplicate")
                            onTriggered: root.duplicate()
                        }
                    }
                }
            }

            Row {
                objectName: "nameRow"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: header.topInset / 2 - header.bottomInset / 2
                spacing: 4
                IconPicker {
                    id: iconPicker
                    objectName: "iconPicker"
                    anchors.verticalCenter: parent.verticalCenter
                    selectedIcon: root.mode.iconName
                    isPresented: root.iconPickerIsPresented
                    cornerRadius: 34
                    onIsPresentedChanged: {
                        root.iconPickerIsPresented = isPresented
                        if (isPresented && !nameField.isFocused)
                            nameField.focusField()
                        else if (!isPresented && nameField.isFocused)
                            nameField.focus = false
                    }
                    onIconChosen: name => {
                        root.mode.iconName = name
                        root.persistEdit()
                    }
                }
                InlineTextField {
                    id: nameField
                    objectName: "nameField"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.mode.name
                    onIsFocusedChanged: {
                        if (isFocused && !root.iconPickerIsPresented)
                            root.iconPickerIsPresented = true
                    }
                    onCommitted: value => {
                        if (value !== root.mode.name) {
                            root.mode.name = value
                            root.persistEdit()
                        }
                    }
                    onSubmitted: root.iconPickerIsPresented = false
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "pencil"
                    color: Theme.labelTertiary
                    opacity: nameField.isFocused ? 0 : 1
                    pointSize: Theme.body
                    MouseArea {
                        anchors.fill: parent
                        onClicked: nameField.focusField()
                    }
                }
            }
        }

        Basic.ScrollView {
            id: scroll
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: availableWidth
            Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff
            layer.enabled: root.iconPickerIsPresented

            MouseArea {
                width: scroll.availableWidth
                height: Math.max(rows.implicitHeight + 32 + bar.height, scroll.height)
                onClicked: {
                    nameField.focus = false
                    root.iconPickerIsPresented = false
                }

                ColumnLayout {
                    id: rows
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    GroupedListContainer {
                        Layout.fillWidth: true
                        PickerRow {
                            objectName: "presetRow"
                            title: qsTr("Preset")
                            options: [
                                { value: ModeType.Voice, label: qsTr("Voice") },
                                { value: ModeType.Message, label: qsTr("Message") },
                                { value: ModeType.Email, label: qsTr("Mail") },
                                { value: ModeType.Note, label: qsTr("Note") },
                                { value: ModeType.Meeting, label: qsTr("Meeting") },
                                { value: ModeType.Custom, label: qsTr("Custom") }
                            ]
                            selection: root.mode.type
                            onSelected: value => {
                                if (value === root.mode.type)
                                    return
                                root.mode = ModeManager.changeType(root.mode, value)
                                root.persistEdit()
                            }
                        }
                        PickerMenu {
                            id: languageMenu
                            objectName: "languageRow"
                            visible: root.languages.length >= 2
                            readonly property var items: ModelFacts.preferredOnly(root.languages, root.preferredLanguages)
                            readonly property var current: ModelFacts.language(root.mode.language)
                            title: qsTr("Language")
                            sections: [{ title: "", items: items }]
                            pinned: items.some(x => x.id === current.id) ? null : current
                            selectedId: root.mode.language
                            allLabel: qsTr("All Languages")
                            onSelected: item => {
                                root.mode.language = item.id
                                if (item.id === "en")
                                    root.mode.translateToEnglish = false
                                root.persistEdit()
                            }
                            onAllChosen: root.navigate(RouteKind.ModeLanguage)
                            ModelPickerLabel {
                                text: languageMenu.current.name
                            }
                        }
                        ToggleRow {
                            objectName: "translateRow"
                            visible: root.mode.language !== "en" && root.voiceFound && root.voiceModel.translation
                            label: qsTr("Translate to English")
                            isOn: root.mode.translateToEnglish
                            onToggled: on => {
                                root.mode.translateToEnglish = on
                                root.persistEdit()
                            }
                        }
                    }

                    GroupedListContainer {
                        Layout.fillWidth: true
                        PickerMenu {
                            id: voiceMenu
                            objectName: "voiceModelRow"
                            readonly property var menu: ModelFacts.after(root.revision, ModelFacts.modelMenu(root.mode, true))
                            title: qsTr("Voice model")
                            sections: menu.sections
                            pinned: menu.pinned || null
                            selectedId: menu.selectedId === undefined ? null : menu.selectedId
                            allLabel: qsTr("All Models")
                            onSelected: item => {
                                root.mode = ModeManager.withModel(root.mode, item.id)
                                root.persistEdit()
                            }
                            onAllChosen: root.navigate(RouteKind.ModelLibrary, ModelType.Voice)
                            ModelPickerLabel {
                                text: voiceMenu.menu.currentName
                                provider: voiceMenu.menu.found ? voiceMenu.menu.provider : null
                                isWhisperModel: voiceMenu.menu.isWhisperModel
                            }
                        }
                        Item {
                            objectName: "n3OfferRow"
                            visible: ModelFacts.after(root.revision, ModelFacts.isVantorLegacyOffer(root.mode))
                            implicitHeight: Math.max(offerText.implicitHeight, updateNow.implicitHeight)
                            Text {
                                id: offerText
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("N3-Voice is available")
                                font.pixelSize: Theme.body
                                color: Theme.labelPrimary
                            }
                            HapticButton {
                                id: updateNow
                                objectName: "updateNowButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                haptic: Haptics.Tap
                                leftPadding: 12
                                rightPadding: 12
                                topPadding: 7
                                bottomPadding: 7
                                background: Rectangle {
                                    radius: height / 2
                                    color: Theme.fillTertiary
                                }
                                contentItem: Text {
                                    text: qsTr("Update now")
                                    font.pixelSize: Theme.footnote
                                    font.weight: Font.Medium
                                    color: Theme.labelPrimary
                                }
                                onClicked: root.modalItem = "n3VoiceUpdate"
                            }
                        }
                        PickerMenu {
                            id: llmMenu
                            objectName: "languageModelRow"
                            visible: root.mode.type !== ModeType.Voice && root.mode.languageModelEnabled
                            readonly property var menu: ModelFacts.after(root.revision, ModelFacts.modelMenu(root.mode, false))
                            title: qsTr("LLM")
                            sections: menu.sections
                            pinned: menu.pinned || null
                            selectedId: menu.selectedId === undefined ? null : menu.selectedId
                            allLabel: qsTr("All Models")
                            onSelected: item => {
                                root.mode = ModeManager.withModel(root.mode, item.id)
                                root.persistEdit()
                            }
                            onAllChosen: root.navigate(RouteKind.ModelLibrary, ModelType.Language)
                            ModelPickerLabel {
                                text: llmMenu.menu.currentName
                                provider: llmMenu.menu.provider || null
                                status: llmMenu.menu.found ? IntelligenceLogo.None : IntelligenceLogo.Warning
                            }
                        }
                    }

                    GroupedListContainer {
                        Layout.fillWidth: true
                        RowLayout {
                            objectName: "mediaPlaybackRow"
                            spacing: 4
                            Text {
                                text: qsTr("Media Playback")
                                font.pixelSize: Theme.body
                                minimumPixelSize: Theme.body * 0.8
                                fontSizeMode: Text.HorizontalFit
                                color: Theme.labelPrimary
                            }
                            SymbolIcon {
                                objectName: "mediaPlaybackInfo"
                                name: "info.circle"
                                color: Theme.labelSecondary
                                pointSize: Theme.body
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: root.modalItem = "mediaPlaybackInfo"
                                }
                            }
                            SlimPicker {
                                objectName: "mediaPlaybackPicker"
                                Layout.fillWidth: true
                                options: [
                                    { value: MediaPlaybackBehavior.Auto, label: qsTr("Use Default") },
                                    { value: MediaPlaybackBehavior.Mix, label: qsTr("Keep Playing") },
                                    { value: MediaPlaybackBehavior.Lower, label: qsTr("Lower Volume") },
                                    { value: MediaPlaybackBehavior.Pause, label: qsTr("Pause") }
                                ]
                                selection: root.mode.mediaPlaybackBehavior
                                onSelected: value => {
                                    root.mode.mediaPlaybackBehavior = value
                                    root.persistEdit()
                                }
                            }
                        }
                        RowLayout {
                            objectName: "realtimeRow"
                            visible: root.voiceFound && root.voiceModel.supportsRealtime
                            spacing: 4
                            Text {
                                text: qsTr("Realtime")
                                font.pixelSize: Theme.body
                                color: Theme.labelPrimary
                            }
                            SymbolIcon {
                                objectName: "realtimeInfo"
                                name: "info.circle"
                                color: Theme.labelSecondary
                                pointSize: Theme.body
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: root.modalItem = "realtimeInfo"
                                }
                            }
                            Item { Layout.fillWidth: true }
                            CustomToggle {
                                objectName: "realtimeToggle"
                                isOn: root.mode.realtimeOutput
                                onToggled: on => root.setRealtime(on)
                            }
                        }
                        RowLayout {
                            objectName: "diarizeRow"
                            visible: root.voiceFound && root.voiceModel.supportsDiarization
                            spacing: 4
                            Text {
                                text: qsTr("Identify Speakers")
                                font.pixelSize: Theme.body
                                color: Theme.labelPrimary
                            }
                            Item { Layout.fillWidth: true }
                            CustomToggle {
                                objectName: "diarizeToggle"
                                isOn: root.mode.diarize
                                onToggled: on => root.setDiarize(on)
                            }
                        }
                    }

                    GroupedListContainer {
                        Layout.fillWidth: true
                        visible: root.mode.type === ModeType.Custom
                        NavigationRow {
                            objectName: "instructionsRow"
                            label: qsTr("Custom Instructions")
                            detail: root.mode.prompt !== "" ? ""
                                  : root.instructionsRequiredIsDisplayed ? qsTr("Required") : qsTr("Blank")
                            detailColor: root.instructionsRequiredIsDisplayed ? Theme.accentOrange : Theme.labelSecondary
                            onClicked: root.navigate(RouteKind.ModePrompt)
                        }
                    }
                }
            }
        }

        BottomBar {
            id: bar
            SonaButton {
                objectName: "deleteButton"
                visible: root.hasBeenModified && root.modeCount >= 2
                width: parent.width
                text: qsTr("Delete")
                appearance: SonaButton.Danger
                onClicked: root.modalItem = "delete"
            }
            SonaButton {
                objectName: "cancelButton"
                visible: !root.hasBeenModified
                width: parent.width
                text: qsTr("Cancel")
                appearance: SonaButton.Secondary
                onClicked: root.dismiss()
            }
        }
    }

    HapticFeedback { haptic: Haptics.Tap; trigger: root.dismissTapped }
    HapticFeedback { haptic: Haptics.Action; trigger: root.duplicateTapped }

    Component {
        id: deleteCard
        AlertModal {
            objectName: "deleteModal"
            symbol: "trash.fill"
            title: qsTr("Delete Mode?")
            message: root.mode.name + qsTr(" mode will be permanently deleted.")
            ModalButton { role: ModalButton.Back }
            ModalButton {
                objectName: "confirmDeleteButton"
                text: qsTr("Delete")
                appearance: SonaButton.Danger
                onTriggered: root.deleteMode()
            }
        }
    }
    Component {
        id: n3Card
        N3VoiceUpdateModal {
            onAccepted: root.applyN3VoiceUpdate()
        }
    }
    Component {
        id: realtimeCard
        AlertModal {
            objectName: "realtimeModal"
            symbol: "info.circle"
            title: qsTr("Realtime Support")
            message: qsTr("Realtime streaming is only available in the app. In the keyboard, text will appear after recording ends.")
            ModalButton { text: qsTr("OK") }
        }
    }
    Component {
        id: mediaCard
        AlertModal {
            objectName: "mediaPlaybackModal"
            symbol: "info.circle"
            title: qsTr("Media Playback")
            message: qsTr("Due to OS limitations, this setting will be ignored when starting a recording from the Shortcut.")
            ModalButton { text: qsTr("OK") }
        }
    }
}
