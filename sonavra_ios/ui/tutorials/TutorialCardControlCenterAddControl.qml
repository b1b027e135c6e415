import QtQuick
import Sonavra.Tutorials

// Control Center in edit mode with its "Add a Control" button being tapped; the top of the
// edit screen dissolves into the card.
CardFrame {
    id: root

    property bool isAnimating: false

    topInset: 0

    Item {
        id: panel
        x: 16
        y: 16
        width: parent.width - 32
        height: parent.height - 32

        // Square top corners: the rounded panel reaches above the clipped frame.
        Item {
            anchors.fill: parent
            clip: true
            Rectangle {
                objectName: "editPanel"
                y: -36
                width: parent.width
                height: parent.height + 36
                radius: 36
                color: TutorialColors.faded(TutorialColors.label(root.dark), 0.05)
            }
        }
        MockControlCenterEdit {
            objectName: "controlCenterEdit"
            x: 26
            y: 100
            width: parent.width - 52
            dark: root.dark
        }
        Row {
            objectName: "addControlButton"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 36
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2
            SymbolGlyph { width: 15; height: 15; anchors.verticalCenter: parent.verticalCenter; name: "plus.circle.fill"; color: TutorialColors.blue(root.dark) }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Add a Control")
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: TutorialColors.blue(root.dark)
            }
            MockTapIndicator {
                objectName: "addControlTap"
                anchors.verticalCenter: parent.verticalCenter
                x: -width / 2 - 10
                step: MockTapIndicator.Touch
                isAnimating: root.isAnimating
                dark: root.dark
            }
        }
    }
    // Invisible for the top tenth, fading in until 35 % of the height.
    FadeEdge {
        anchors.fill: parent
        backdrop: root.surface
        solid: 0.1
        clearAt: 0.35
    }
}
