import QtQuick
import Sonavra.Tutorials

// The framed instruction card the tutorial cards are drawn in: the caption at the top and,
// in front of it, the content from `topInset` down, on the card background with rounded
// corners. Content given to it fills that area.
Rectangle {
    id: root

    property string title
    property real topInset: 0
    property bool dark: false
    default property alias content: area.data
    readonly property Item contentArea: area

    radius: 26
    clip: true
    color: TutorialColors.cardBackground(dark)

    Text {
        objectName: "cardTitle"
        x: 24
        y: 24
        width: root.width - 48
        text: root.title
        wrapMode: Text.Wrap
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: TutorialColors.label(root.dark)
    }

    Item {
        id: area
        objectName: "cardContent"
        y: root.topInset
        width: root.width
        height: Math.max(0, root.height - root.topInset)
    }
}
