import QtQuick
import Sonavra.Components
import "StackFinder.js" as StackFinder

// The header's back chevron: plays a tap, then pops the screen from the StackView it stands
// in (or emits `dismissed` for a screen shown some other way).
HapticButton {
    id: root

    // The StackView to pop; found from the screen when not given.
    property Item stackView: null

    signal dismissed()

    function findStack() {
        if (stackView)
            return stackView
        return StackFinder.stackOf(root)
    }

    haptic: Haptics.Tap
    implicitWidth: 44
    implicitHeight: 44

    contentItem: Item {
        SymbolIcon {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.left"
            pointSize: 17 * Theme.fontScale
            color: Theme.labelSecondary
        }
    }

    onClicked: {
        const stack = findStack()
        if (stack && stack.depth > 1)
            stack.pop()
        dismissed()
    }
}
