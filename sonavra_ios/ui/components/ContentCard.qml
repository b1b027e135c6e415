import QtQuick
import Sonavra.Components

// A rounded card around any content, 16 inside a 26-radius surface. Highlighted cards in the
// dark scheme glow blue from `highlightEdge`; in the light scheme they look like any other.
Item {
    id: root

    default property alias content: holder.data
    property bool isHighlighted: false
    property int highlightEdge: Qt.LeftEdge   // Qt.LeftEdge (leading) or Qt.RightEdge (trailing)
    property real topInset: 16
    property real leftInset: 16
    property real bottomInset: 16
    property real rightInset: 16
    property real cornerRadius: 26
    readonly property bool highlightShown: isHighlighted && Theme.dark

    implicitWidth: holder.childrenRect.width + leftInset + rightInset
    implicitHeight: holder.childrenRect.height + topInset + bottomInset

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Theme.surfaceCard
    }
    Rectangle {
        objectName: "cardHighlight"
        anchors.fill: parent
        radius: root.cornerRadius
        visible: root.highlightShown
        border.width: 1
        border.color: Qt.alpha(Theme.accentBlue, 0.2)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.alpha(Theme.accentBlue, root.highlightEdge === Qt.LeftEdge ? 0.10 : 0) }
            GradientStop { position: 1; color: Qt.alpha(Theme.accentBlue, root.highlightEdge === Qt.LeftEdge ? 0 : 0.10) }
        }
    }

    Item {
        id: holder
        x: root.leftInset
        y: root.topInset
        width: root.width - root.leftInset - root.rightInset
        height: root.height - root.topInset - root.bottomInset
    }
}
