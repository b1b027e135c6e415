import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Home

// The active mode in the header: a tap opens the menu of modes, a long press asks to edit the
// active mode. A mode chosen in the menu becomes active once the menu has closed.
Item {
    id: selector
    objectName: "modeSelector"

    property bool isOpen: false
    property bool menuIsPresented: false
    // The menu's look: revealed a moment after it opens, hidden at once when it closes; the
    // panel is held on screen until the closing has been drawn.
    property bool menuIsRevealed: false
    property bool menuIsHeld: false
    property bool hapticTrigger: false
    readonly property var selected: ModeManager.activeMode
    // The widest the selector may grow; a longer name is cut short with an ellipsis.
    property real maximumWidth: Infinity

    signal edit(string key)

    implicitWidth: label.width
    implicitHeight: label.implicitHeight

    function toggleMenu() {
        hapticTrigger = !hapticTrigger
        if (menuIsPresented) {
            closeMenu()
        } else {
            hold.stop()
            menuIsPresented = true
            menuIsHeld = true
            reveal.restart()
        }
    }
    function closeMenu() {
        reveal.stop()
        menuIsPresented = false
        menuIsRevealed = false
        hold.restart()
    }
    Timer {
        id: reveal
        interval: 50 * Theme.motion + 1
        onTriggered: selector.menuIsRevealed = true
    }
    Timer {
        id: hold
        interval: 150 * Theme.motion + 1
        onTriggered: selector.menuIsHeld = false
    }
    function selectMode(key) {
        hapticTrigger = !hapticTrigger
        closeMenu()
        chooser.key = key
        chooser.restart()
    }
    function editMode(key) {
        hapticTrigger = !hapticTrigger
        edit(key)
        closeMenu()
    }
    function manageModes() {
        hapticTrigger = !hapticTrigger
        RouteManager.navigate(RouteKind.Modes)
        closeMenu()
    }
    onMenuIsPresentedChanged: isOpen = menuIsPresented

    // The choice lands after the close (0.15 s); it is never cancelled.
    Timer {
        id: chooser
        property string key
        interval: 150 * Theme.motion + 1
        onTriggered: ModeManager.selectMode(key)
    }

    Row {
        id: label
        anchors.centerIn: parent
        SymbolIcon {
            objectName: "modeSelectorIcon"
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            name: selector.selected.iconName.length > 0 ? selector.selected.iconName : "square.dashed"
            color: Theme.labelSecondaryVivid
            pointSize: Theme.body
        }
        Item { width: 8; height: 1 }
        Text {
            objectName: "modeSelectorName"
            anchors.verticalCenter: parent.verticalCenter
            // Icon, gaps and chevron take 48 points of the selector's width.
            width: Math.max(0, Math.min(implicitWidth, selector.maximumWidth - 48))
            text: selector.selected.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.labelPrimary
            font.pixelSize: Theme.body
            font.weight: Font.Medium
        }
        Item { width: 4; height: 1 }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 1
            width: 12
            height: 12
            name: "chevron.right"
            color: Theme.labelTertiary
            pointSize: Theme.footnote
        }
    }

    TapHandler {
        onTapped: selector.toggleMenu()
        longPressThreshold: 0.33
        onLongPressed: {
            selector.hapticTrigger = !selector.hapticTrigger
            selector.edit(selector.selected.key)
        }
    }
    HapticFeedback {
        haptic: Haptics.Select
        trigger: selector.hapticTrigger
    }
    KeyFocus {
        id: selectorKey
        objectName: "modeSelectorKey"
        anchors.margins: -6
        controlRadius: height / 2
        onActivated: selector.toggleMenu()
    }

    Dropdown {
        id: dropdown
        isPresented: selector.menuIsHeld
        // A tap beside the menu closes it at once.
        onClosed: {
            reveal.stop()
            hold.stop()
            selector.menuIsPresented = false
            selector.menuIsRevealed = false
            selector.menuIsHeld = false
        }
        panel: Component {
            // The keys stay in the open menu: Tab walks its rows, Esc closes it. Opened from the
            // keyboard it starts on its first row; opened by a tap it only holds the keys.
            FocusScope {
                id: panel
                Keys.onEscapePressed: selector.closeMenu()
                TabFence {
                    id: fence
                    scope: panel
                    active: true
                }
                Component.onCompleted: {
                    const fromKeyboard = selectorKey.activeFocus
                    panel.forceActiveFocus()
                    if (fromKeyboard)
                        Qt.callLater(fence.focusFirst)
                }
                SoftShadow {
                    objectName: "modeMenuShadow"
                    x: menu.x
                    y: menu.y
                    width: menu.width
                    height: menu.height
                    scale: menu.scale
                    opacity: menu.opacity
                    transformOrigin: Item.Top
                    radius: menu.radius
                    blur: Theme.dark ? 24 : 16
                    offsetY: Theme.dark ? 8 : 4
                    color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.05)
                }
                ModeMenu {
                    id: menu
                    x: (parent.width - width) / 2
                    // It drops out of the selector as it opens (0.25 s) and rises back as it
                    // closes (0.15 s).
                    readonly property int duration: (selector.menuIsRevealed ? 250 : 150) * Theme.motion
                    y: dropdown.anchorRect.y + dropdown.anchorRect.height + (selector.menuIsRevealed ? 12 : -2)
                    transformOrigin: Item.Top
                    scale: selector.menuIsRevealed ? 1 : 0.95
                    opacity: selector.menuIsRevealed ? 1 : 0
                    Behavior on y { NumberAnimation { duration: menu.duration; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve } }
                    Behavior on scale { NumberAnimation { duration: menu.duration; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve } }
                    Behavior on opacity { NumberAnimation { duration: menu.duration; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve } }
                    selectedKey: selector.selected.key
                    onSelectMode: key => selector.selectMode(key)
                    onEditMode: key => selector.editMode(key)
                    onManage: selector.manageModes()
                }
            }
        }
    }
}
