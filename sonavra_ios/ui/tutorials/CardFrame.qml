import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The framed instruction card the tutorial cards are drawn in: the caption at the top and,
// in front of it, the content from `topInset` down, on the card background with rounded
// corners. Content given to it fills that area.
Rectangle {
    id: root

    property string title
    property real topInset: 0
    property bool dark: Theme.dark
    // Cards whose content fades out towards the top draw the caption in front of it, where
    // the fade leaves it readable.
    property bool titleInFront: false
    default property alias content: area.data
    readonly property Item contentArea: area

    radius: 26
    clip: true
    color: TutorialColors.cardBackground(dark)

    Text {
        id: caption
        objectName: "cardTitle"
        z: root.titleInFront ? 1 : 0
        x: 24
        y: 24
        width: root.width - 48
        text: root.title
        // A new caption cross-fades in over 0.3 s.
        Behavior on text {
            enabled: Motion.animated
            SequentialAnimation {
                NumberAnimation { target: caption; property: "opacity"; to: 0; duration: 150; easing.type: Easing.InOutQuad }
                PropertyAction {}
                NumberAnimation { target: caption; property: "opacity"; to: 1; duration: 150; easing.type: Easing.InOutQuad }
            }
        }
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
