import QtQuick
import Sonavra.Components
import Sonavra.Foundation
import Sonavra.Tutorials

// The schematic phone of the Action button cards: the island, a notice announcing the copied
// dictation, and the Action button outside the screen's left edge with an arrow pushing it.
Item {
    id: root

    property string text
    property bool copyIsDisplayed: false
    property bool triangleIsDisplayed: false
    property bool recordingIndicatorIsDisplayed: false
    property bool buttonIsPressed: false
    property bool dark: Theme.dark

    readonly property color primary: TutorialColors.label(dark)

    MockPhoneScreen {
        anchors.fill: parent
        surfaceOpacity: 0.1
        dark: root.dark
    }

    Column {
        anchors.top: parent.top
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        MockDynamicIsland {
            objectName: "diagramIsland"
            anchors.horizontalCenter: parent.horizontalCenter
            dark: root.dark
            state: root.triangleIsDisplayed || root.recordingIndicatorIsDisplayed ? MockDynamicIsland.Compact : MockDynamicIsland.Blank
            triangle: root.triangleIsDisplayed
            recordingDot: root.recordingIndicatorIsDisplayed
        }

        Rectangle {
            objectName: "copyNotice"
            x: 12
            width: parent.width - 24
            height: notice.implicitHeight + 12
            radius: 8
            color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.1)
            opacity: root.copyIsDisplayed ? 1 : 0
            Behavior on opacity { enabled: Motion.animated; StepAnimation { kind: Motion.settleSpring } }

            Row {
                id: notice
                x: 8
                y: 6
                width: parent.width - 16
                spacing: 12
                SymbolGlyph {
                    width: 17
                    height: 17
                    anchors.verticalCenter: parent.verticalCenter
                    name: "square.2.layers.3d.fill"
                    color: root.primary
                }
                Column {
                    width: parent.width - 17 - 12 - now.width - 12
                    spacing: 2
                    Text { text: qsTr("Sonavra"); font.pixelSize: 12; font.weight: Font.DemiBold; color: root.primary }
                    Text {
                        objectName: "copyText"
                        width: parent.width
                        text: root.text
                        font.pixelSize: 12
                        color: root.primary
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    id: now
                    text: qsTr("now")
                    font.pixelSize: 11
                    color: TutorialColors.tertiaryLabel(root.dark)
                }
            }
        }
    }

    Row {
        objectName: "actionButtonGroup"
        x: -48
        y: 120
        spacing: 12

        SymbolGlyph {
            objectName: "pushArrow"
            width: 30
            height: 24
            name: "arrow.right"
            color: TutorialColors.blue(root.dark)
            transform: Translate { x: root.buttonIsPressed ? 8 : 0 }
        }
        Item {
            width: 4
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                objectName: "sideButton"
                anchors.right: parent.right
                width: root.buttonIsPressed ? 3 : 4
                height: 30
                radius: 2
                color: TutorialColors.blue(root.dark)
            }
        }
    }
}
