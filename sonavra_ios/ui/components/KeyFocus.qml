import QtQuick
import Sonavra.Components

// Makes a hand-drawn control work from the keyboard: put it inside the control, filling it. It
// joins the Tab order where the control stands in the tree, shows the focus ring while it
// holds the focus, and Space or Enter run `activated`, as a tap would.
Item {
    id: root
    objectName: "keyFocus"

    // The control's own corner radius, for the ring.
    property real controlRadius: 8
    // How far outside the control the ring is drawn; a control in a clipping list draws it
    // inside (a negative gap), where the clip leaves it whole.
    property real ringGap: 3

    signal activated()

    anchors.fill: parent
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            root.activated()
    }

    FocusRing {
        shown: root.activeFocus
        controlRadius: root.controlRadius
        gap: root.ringGap
    }
}
