import QtQuick
import Sonavra.Foundation
import Sonavra.Tutorials

// The Shortcuts app's tile of the app's shortcut, designed at 180 × 110 and scaled as a whole
// to the width it is given.
Item {
    id: root

    implicitWidth: 180
    implicitHeight: 110
    height: width * 110 / 180

    Item {
        id: design
        objectName: "tileDesign"
        width: 180
        height: 110
        transformOrigin: Item.TopLeft
        scale: root.width > 0 ? root.width / 180 : 1

        Rectangle {
            anchors.fill: parent
            radius: 21
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: TutorialColors.appIconStart }
                GradientStop { position: 1; color: TutorialColors.appIconEnd }
            }
        }
        Column {
            x: 16
            y: 16
            width: 180 - 32
            spacing: 8
            Item {
                width: parent.width
                height: 26
                Rectangle {
                    width: 26
                    height: 26
                    radius: 6
                    color: Qt.rgba(1, 1, 1, 0.25)
                    SonaTriangle { anchors.centerIn: parent; width: 14; height: 14; color: "white" }
                }
                SymbolGlyph {
                    anchors.right: parent.right
                    y: -2
                    width: 24
                    height: 24
                    name: "ellipsis.circle.fill"
                    color: "white"
                }
            }
            Text {
                objectName: "tileTitle"
                width: parent.width
                text: qsTr("Toggle Sonavra Di...")
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: "white"
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
        }
    }
}
