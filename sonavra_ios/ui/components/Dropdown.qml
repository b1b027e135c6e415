import QtQuick
import Sonavra.Components

// A floating panel opened from a control and drawn by the screen's DropdownRoot above
// everything. Place it inside the control; `panel` is built while `isPresented` and reads
// `anchorRect` (the control's frame in the root) to place itself. Without a root nothing is
// drawn. A backdrop tap closes it (`closed` tells the owner).
Item {
    id: root

    property bool isPresented: false
    property Component panel: null
    readonly property Item target: parent
    property rect anchorRect: Qt.rect(0, 0, 0, 0)
    // The DropdownRoot above (a var: the two types refer to each other).
    property var dropdownRoot: findRoot()

    signal closed()

    function findRoot() {
        for (let item = parent; item; item = item.parent) {
            if (item.isDropdownRoot === true)
                return item
        }
        return null
    }
    function updateAnchor() {
        if (target && dropdownRoot) {
            const p = target.mapToItem(dropdownRoot, 0, 0)
            anchorRect = Qt.rect(p.x, p.y, target.width, target.height)
        }
    }
    // Tells the owner first, so an owner that clears its own flag keeps its binding.
    function close() {
        closed()
        if (isPresented)
            isPresented = false
    }

    onIsPresentedChanged: {
        if (!dropdownRoot)
            return
        updateAnchor()
        if (isPresented)
            dropdownRoot.present(root)
        else
            dropdownRoot.withdraw(root)
    }
    Component.onDestruction: if (dropdownRoot) dropdownRoot.withdraw(root)

    Connections {
        target: root.target
        function onXChanged() { root.updateAnchor() }
        function onYChanged() { root.updateAnchor() }
        function onWidthChanged() { root.updateAnchor() }
        function onHeightChanged() { root.updateAnchor() }
    }
}
