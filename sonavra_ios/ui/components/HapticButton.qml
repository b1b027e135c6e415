import QtQuick
import Sonavra.Components
import QtQuick.Templates as T

// A button drawn entirely by its content item that adds only the haptic: `haptic` plays when
// a press begins on an enabled button.
T.AbstractButton {
    id: root
    property int haptic: Haptics.Tap
    // The corner radius of what the content draws, for the focus ring.
    property real focusRadius: 8

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 0
    // Only the keyboard gives a button the focus, so a focused button always shows its ring
    // and Space or Enter never act on something the user cannot see.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    FocusRing {
        shown: root.visualFocus
        controlRadius: root.focusRadius
    }

    HapticFeedback {
        haptic: root.haptic
        trigger: root.pressed && root.enabled
        onlyWhenTrue: true
    }
}
