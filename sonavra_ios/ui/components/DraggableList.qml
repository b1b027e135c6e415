import QtQuick
import Sonavra.Components

// Reorders a list by long-press and drag: while the finger moves, each time it enters another
// item the list is reordered (the dragged item lands where that item stood) with a rigid
// impact; nothing is dropped, and the item settles where it stands when the finger lifts. A
// plain tap reports `tapped(index)` (taps do not reach the items' own content). The owner
// keeps the list: `moved(from, to)` asks it to move one element (ComponentMath.moved does the
// sum). Give `model` and a `delegate` that declares `required property int index`.
Item {
    id: root

    property alias model: items.model
    property alias delegate: items.delegate
    property alias spacing: column.spacing
    // The index being dragged, -1 when none.
    property int draggingIndex: -1
    property int pressDelay: 500 // ms before a press lifts the item

    signal moved(int from, int to)
    signal tapped(int index)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    // The item whose slot holds the vertical position `y`, -1 outside.
    function indexAt(y) {
        // A reordered model may have just rebuilt the items: place them before asking.
        column.forceLayout()
        for (let i = 0; i < items.count; ++i) {
            const item = items.itemAt(i)
            if (item && y >= item.y && y < item.y + item.height + column.spacing)
                return i
        }
        return -1
    }

    Column {
        id: column
        width: root.width
        Repeater {
            id: items
        }
    }

    MouseArea {
        objectName: "dragArea"
        anchors.fill: column
        pressAndHoldInterval: root.pressDelay
        preventStealing: root.draggingIndex >= 0
        onPressAndHold: (mouse) => root.draggingIndex = root.indexAt(mouse.y)
        onClicked: (mouse) => {
            if (root.draggingIndex >= 0)
                return
            const index = root.indexAt(mouse.y)
            if (index >= 0)
                root.tapped(index)
        }
        onPositionChanged: (mouse) => {
            if (root.draggingIndex < 0)
                return
            const over = root.indexAt(mouse.y)
            if (over >= 0 && over !== root.draggingIndex) {
                const from = root.draggingIndex
                root.draggingIndex = over
                root.moved(from, over)
                Haptics.playRigidImpact()
            }
        }
        onReleased: root.draggingIndex = -1
        onCanceled: root.draggingIndex = -1
    }
}
