import QtQuick
import Sonavra.Components

// The rounded card of one tutorial or onboarding instruction: its title in the top-leading
// corner (a new title cross-fades) over content that starts `topInset` below the top.
Item {
    id: root

    property string title
    property real topInset: 0
    default property alias content: holder.data

    implicitWidth: 358
    implicitHeight: 300

    Rectangle {
        anchors.fill: parent
        radius: 26
        color: Theme.surfaceCard
        clip: true

        Item {
            id: holder
            objectName: "instructionContent"
            y: root.topInset
            width: parent.width
            height: parent.height - root.topInset
        }

        Text {
            id: titleText
            objectName: "instructionTitle"
            x: 24
            y: 24
            width: parent.width - 48
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.headline
            font.weight: Font.DemiBold
            color: Theme.labelPrimary
            Behavior on text {
                SequentialAnimation {
                    NumberAnimation { target: titleText; property: "opacity"; to: 0; duration: 150 * Theme.motion; easing.type: Easing.InOutQuad }
                    PropertyAction {}
                    NumberAnimation { target: titleText; property: "opacity"; to: 1; duration: 150 * Theme.motion; easing.type: Easing.InOutQuad }
                }
            }
        }
    }
}
