import QtQuick
import Sonavra.Components

// A bar pinned to the bottom of a screen over a backdrop that fades from the page colour to
// clear; while the keyboard is up the backdrop goes and the bar sits 12 above it. The bar is
// the child item; the screen's content lays out above `height`.
Item {
    id: root

    default property alias bar: holder.data
    // The on-screen keyboard; desktops have none unless an input panel is shown.
    readonly property bool keyboardIsVisible: Theme.softwareKeyboardVisible

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    implicitHeight: holder.childrenRect.height + 40 + (keyboardIsVisible ? 12 : 0)

    PivotingGradient {
        objectName: "bottomBarBackdrop"
        anchors.fill: parent
        color: Theme.surfaceBase
        pivot: 0.2
        startPoint: Qt.point(0.5, 1)
        endPoint: Qt.point(0.5, 0)
        opacity: root.keyboardIsVisible ? 0 : 1
    }

    Item {
        id: holder
        x: 16
        y: 40
        width: root.width - 32
        height: childrenRect.height
    }
}
