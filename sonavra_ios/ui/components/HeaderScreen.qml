import QtQuick
import Sonavra.Components

// A pushed screen with the custom header pinned on top, the page background behind it and the
// edge swipe back. The screen's own content fills the space below the header.
Item {
    id: root

    default property alias content: body.data
    property alias title: header.title
    property alias plain: header.plain
    property alias leading: header.leading
    property alias trailing: header.trailing
    readonly property alias header: header

    Rectangle {
        anchors.fill: parent
        color: Theme.surfaceBase
    }

    Item {
        id: body
        objectName: "screenBody"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    CustomHeader {
        id: header
        objectName: "customHeader"
        width: parent.width
    }

    SwipeToPop {}
}
