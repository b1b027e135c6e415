import QtQuick
import QtQuick.Controls
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes

// The mode editor presented as a sheet, with a navigation stack of its own: the editor is the
// root, and the routes its rows push onto the sheet's router open the language list, the
// instructions, the model picker or the custom language-model editor inside the sheet (any
// other route opens an empty page). Closing the editor closes the sheet with its path.
StackView {
    id: stack
    objectName: "modeSheet"

    property modeValue mode
    readonly property ModeSheetRouter router: ModeSheetRouter { }

    signal closed()

    function pageFor(route) {
        switch (route.kind) {
        case RouteKind.ModeLanguage: return languagePage
        case RouteKind.ModeLanguageModelCustom: return customModelPage
        case RouteKind.ModePrompt: return promptPage
        case RouteKind.ModelLibrary: return libraryPage
        default: return emptyPage
        }
    }
    function propertiesFor(route) {
        if (route.kind === RouteKind.ModeLanguage)
            return { modeKey: route.mode.key, plain: true }
        if (route.kind === RouteKind.ModelLibrary)
            return { hasModelType: route.hasModelType, modelType: route.modelType, hasSelectionMode: route.hasMode,
                     selectionMode: route.mode, presentationContext: ModePresentationContext.Sheet }
        if (route.kind === RouteKind.ModeLanguageModelCustom)
            return { mode: route.mode, modelId: route.hasModel ? route.model.id : "",
                     presentationContext: ModePresentationContext.Sheet }
        if (route.kind === RouteKind.ModePrompt)
            return { mode: route.mode, presentationContext: ModePresentationContext.Sheet }
        return {}
    }

    initialItem: ModeView {
        mode: stack.mode
        presentationContext: ModePresentationContext.Sheet
        sheetRouter: stack.router
        onDismissed: stack.closed()
    }

    Connections {
        target: stack.router
        function onPathChanged() {
            while (stack.depth - 1 > stack.router.depth)
                stack.pop(StackView.Immediate)
            while (stack.router.depth > stack.depth - 1) {
                const route = stack.router.routeAt(stack.depth - 1)
                stack.push(stack.pageFor(route), stack.propertiesFor(route))
            }
        }
    }
    // A back gesture or button pops the stack; the path follows.
    onDepthChanged: {
        if (router.depth > depth - 1)
            router.truncate(depth - 1)
    }

    Component { id: languagePage; ModeLanguageView { } }
    Component { id: customModelPage; ModelCustomConfigurationView { } }
    Component { id: promptPage; ModePromptView { } }
    Component { id: libraryPage; ModelLibraryView { } }
    Component { id: emptyPage; Item { objectName: "emptySheetPage" } }
}
