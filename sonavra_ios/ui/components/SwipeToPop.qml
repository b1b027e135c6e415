import QtQuick
import QtQuick.Controls
import Sonavra.Components
import "StackFinder.js" as StackFinder

// The edge swipe back: a strip along the screen's leading edge that pops the screen from its
// StackView when dragged far enough. On the root screen (nothing to go back to) it does
// nothing; a swipe that can pop plays a light tap as it starts.
Item {
    id: root

    property StackView stackView: StackFinder.stackOf(root) as StackView
    // How far the finger travels before the lift pops.
    property real popDistance: 80
    readonly property bool canPop: stackView !== null && stackView.depth >= 2

    signal popped()

    anchors.left: parent ? parent.left : undefined
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    width: 20
    z: 100

    DragHandler {
        id: swipe
        target: null
        enabled: root.canPop
        yAxis.enabled: false
        onActiveChanged: {
            if (active) {
                Haptics.play(Haptics.Tap)
                return
            }
            if (translation.x >= root.popDistance && root.canPop) {
                root.stackView.pop()
                root.popped()
            }
        }
    }
}
