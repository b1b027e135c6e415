import QtQuick
import QtQuick.Controls.Basic as Basic
import Sonavra.Components

// A pull-down menu that gives the keyboard focus back to what held it when the menu opened. A
// closing popup leaves the focus on the window itself, where no screen hears its keys: Esc
// would go back nowhere until the user pressed Tab. A choice that moved the focus on purpose
// (a card or a new screen that took it) keeps it there.
Basic.Menu {
    id: menu

    property Item focusBefore: null

    // The menu and its entries take the program's scheme, not the style's light palette.
    palette.window: Theme.sheetBackground
    palette.windowText: Theme.labelPrimary
    palette.disabled.windowText: Theme.labelTertiary
    palette.dark: Theme.separatorLine
    palette.mid: Theme.separatorLine
    palette.light: Theme.fillQuaternary
    palette.midlight: Theme.fillTertiary

    function isInside(item, ancestor) {
        for (let it = item; it; it = it.parent) {
            if (it === ancestor)
                return true
        }
        return false
    }

    onAboutToShow: {
        const window = menu.parent ? menu.parent.Window.window : null
        focusBefore = window ? window.activeFocusItem : null
    }
    onClosed: {
        const window = menu.parent ? menu.parent.Window.window : null
        const before = focusBefore
        focusBefore = null
        if (!window || !before || !before.visible || !before.enabled)
            return
        const now = window.activeFocusItem
        if (!now || now === window.contentItem || isInside(now, menu.contentItem) || isInside(now, menu.background))
            before.forceActiveFocus()
    }
}
