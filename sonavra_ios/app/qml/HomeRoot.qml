import QtQuick
import QtQuick.Controls
import Sonavra.Components
import Sonavra.History
import Sonavra.Home
import Sonavra.ModelsModes
import Sonavra.Onboarding
import Sonavra.Settings
import Sonavra.State

// The root screen once onboarding is complete: the home screen, with the history list in its
// pull-up overlay, at the bottom of a stack that follows the route path (a route without a
// screen is dropped again).
StackView {
    id: stack
    objectName: "Home"

    initialItem: HomeView {
        id: home
        objectName: "homeView"
        historyHeader: Component {
            HistoryHeader {
                overlayManager: home.overlayManager
                // Both sides write the flag, so a plain binding would break on the first write.
                Binding on copiedToClipboardIsDisplayed { value: stack.historyCopied }
                onCopiedToClipboardIsDisplayedChanged: stack.historyCopied = copiedToClipboardIsDisplayed
            }
        }
        historyContent: Component {
            HistoryContent {
                overlayManager: home.overlayManager
                topPadding: home.overlayManager.topInset + home.overlayManager.headerHeight
                bottomPadding: home.overlayManager.footerHeight + 32
                // Both sides write the flag, so a plain binding would break on the first write.
                Binding on copiedToClipboardIsDisplayed { value: stack.historyCopied }
                onCopiedToClipboardIsDisplayedChanged: stack.historyCopied = copiedToClipboardIsDisplayed
            }
        }
        modeEditSheet: Component { ModeSheet {} }
        historyFooter: Component {
            HistoryFooter {
                overlayManager: home.overlayManager
                onConfirmDelete: home.modals.item = "confirmDelete"
            }
        }
    }

    // The keyboard's way back: Esc closes what lies on top (a card or a sheet that holds the
    // focus closes itself first), then the raised history, then goes back one screen.
    focus: true
    Keys.onEscapePressed: event => {
        if (stack.depth > 1)
            stack.pop()
        else if (home.overlayManager.isExpandedDetent)
            home.overlayManager.collapse()
        else
            event.accepted = false
    }
    // Each screen takes the focus as it comes on top, so the keys reach it and not the one below.
    onCurrentItemChanged: if (currentItem) currentItem.forceActiveFocus()

    // The history's copied notice, shown by its header and written by both header and list.
    property bool historyCopied: false

    function screenFor(kind) {
        switch (kind) {
        case RouteKind.Settings: return settingsScreen
        case RouteKind.Vocabulary: return vocabularyScreen
        case RouteKind.Stats: return statsScreen
        case RouteKind.ConfigSettings: return configScreen
        case RouteKind.KeyboardSettings: return keyboardScreen
        case RouteKind.Recording: return recordingScreen
        case RouteKind.Modes: return modeListScreen
        case RouteKind.Mode: return modeScreen
        case RouteKind.ModePrompt: return modePromptScreen
        case RouteKind.ModeLanguage: return modeLanguageScreen
        case RouteKind.ModelLibrary: return modelLibraryScreen
        case RouteKind.ModeLanguageModelCustom: return customModelScreen
        case RouteKind.ShortcutInstall: return shortcutInstallScreen
        default: return null
        }
    }

    function propertiesFor(route) {
        if (route.kind === RouteKind.Recording)
            return { recording: route.recording, overlayManager: home.overlayManager }
        if (route.kind === RouteKind.ModelLibrary)
            return { hasModelType: route.hasModelType, modelType: route.modelType,
                     hasSelectionMode: route.hasMode, selectionMode: route.mode }
        if (route.kind === RouteKind.ModeLanguageModelCustom)
            return { mode: route.mode, modelId: route.hasModel ? route.model.id : "" }
        // The series follows the device model as it is when the screen opens.
        if (route.kind === RouteKind.ShortcutInstall)
            return { actionButton: DeviceModel.hasActionButton() }
        if (route.kind === RouteKind.ModeLanguage)
            return { modeKey: route.mode.key }
        if (route.hasMode)
            return { mode: route.mode }
        return {}
    }

    Connections {
        target: RouteManager
        function onPathChanged() {
            while (stack.depth - 1 > RouteManager.depth)
                stack.pop(StackView.Immediate)
            if (RouteManager.depth > stack.depth - 1) {
                const top = RouteManager.top
                const screen = stack.screenFor(top.kind)
                if (screen)
                    stack.push(screen, stack.propertiesFor(top))
                else
                    Qt.callLater(RouteManager.pop)
            }
        }
    }
    // A back gesture or button pops the stack; the route path follows.
    onDepthChanged: {
        while (RouteManager.depth > stack.depth - 1)
            RouteManager.pop()
    }

    Component { id: settingsScreen; SettingsView {} }
    Component { id: vocabularyScreen; VocabularyView {} }
    Component { id: statsScreen; StatsView { time: new Date() } }
    Component { id: configScreen; SettingsConfigView {} }
    Component { id: keyboardScreen; SettingsKeyboardView {} }
    Component { id: recordingScreen; RecordingView {} }
    Component { id: modeListScreen; ModeListView {} }
    Component { id: modeScreen; ModeView {} }
    Component { id: modePromptScreen; ModePromptView {} }
    Component { id: modeLanguageScreen; ModeLanguageView {} }
    Component { id: modelLibraryScreen; ModelLibraryView {} }
    Component { id: customModelScreen; ModelCustomConfigurationView {} }
    Component { id: shortcutInstallScreen; ShortcutInstallView {} }
}
