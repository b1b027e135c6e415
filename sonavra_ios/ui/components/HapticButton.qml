import QtQuick
import Sonavra.Components
import QtQuick.Templates as T

// A button drawn entirely by its content item that adds only the haptic: `haptic` plays when
// a press begins on an enabled button.
T.AbstractButton {
    id: root
    property int haptic: Haptics.Tap

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 0

    HapticFeedback {
        haptic: root.haptic
        trigger: root.pressed && root.enabled
        onlyWhenTrue: true
    }
}
