import QtQuick
import Sonavra.Components
import QtQuick.Templates as T

// The application's full button look: a capsule or circle filled by its appearance, 48 high at
// the default text size, shrinking a little while pressed, with the haptic of its role.
T.Button {
    id: root

    enum Appearance { Primary, Secondary, Danger, Toolbar, ToolbarDestructive }
    enum Layout { FullWidth, Compact, Circle }

    property int appearance: SonaButton.Primary
    property int layout: SonaButton.FullWidth
    // A symbol name drawn before the text (alone when the text is empty).
    property string symbol: ""

    readonly property bool isDestructive: appearance === SonaButton.Danger || appearance === SonaButton.ToolbarDestructive
    readonly property bool isToolbar: appearance === SonaButton.Toolbar || appearance === SonaButton.ToolbarDestructive
    readonly property color labelColor: {
        if (!enabled)
            return Theme.labelSecondary
        switch (appearance) {
        case SonaButton.Primary: return Theme.pureWhite
        case SonaButton.Secondary: return Theme.labelPrimary
        case SonaButton.Danger: return Theme.accentRed
        case SonaButton.Toolbar: return Theme.accentBlue
        default: return Theme.accentRed
        }
    }
    readonly property color fillColor: {
        if (!enabled)
            return Qt.alpha(Theme.labelPrimary, 0.05)
        switch (appearance) {
        case SonaButton.Primary: return Theme.accentBlue
        case SonaButton.Secondary: return Theme.buttonSecondaryFill
        case SonaButton.Danger: return Qt.alpha(Theme.accentRed, 0.15)
        default: return "transparent"
        }
    }
    readonly property int haptic: {
        switch (appearance) {
        case SonaButton.Primary: return Haptics.Action
        case SonaButton.Secondary: return Haptics.Tap
        case SonaButton.Toolbar: return Haptics.Select
        default: return Haptics.Destructive
        }
    }

    font.pixelSize: Theme.body
    implicitHeight: Theme.controlHeight
    implicitWidth: layout === SonaButton.Circle ? Theme.controlHeight
                                                : implicitContentWidth + leftPadding + rightPadding
    leftPadding: layout === SonaButton.Circle ? 0 : 16
    rightPadding: leftPadding
    opacity: enabled ? 1.0 : 0.5
    scale: pressed && enabled ? 0.95 : 1.0

    // Only the keyboard gives a button the focus, so a focused button always shows its ring
    // and Space or Enter never act on something the user cannot see.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    Behavior on scale {
        NumberAnimation { duration: 100 * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve }
    }

    contentItem: ButtonLabel {
        text: root.text
        symbol: root.symbol
        color: root.labelColor
        font: root.font
    }

    background: Item {
        implicitHeight: Theme.controlHeight
        // The layered toolbar fallback: surface 60 % over a frosted layer over a faint tint.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            visible: root.isToolbar && root.enabled
            color: Qt.alpha(root.appearance === SonaButton.Toolbar ? Theme.accentBlue : Theme.accentRed, 0.12)
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Qt.alpha(Theme.surfaceTranslucent, 0.8)
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Qt.alpha(Theme.surfaceBase, 0.6)
            }
        }
        GlassOrFallback {
            anchors.fill: parent
            radius: height / 2
            visible: !root.isToolbar || !root.enabled
            fallback: root.fillColor
        }
    }

    FocusRing {
        shown: root.visualFocus
        controlRadius: root.height / 2
    }

    HapticFeedback {
        haptic: root.haptic
        trigger: root.pressed && root.enabled
        onlyWhenTrue: true
    }
}
