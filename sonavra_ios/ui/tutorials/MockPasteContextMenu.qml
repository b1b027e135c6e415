import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The system's horizontal edit menu. The first item can be highlighted and carries the tap
// marker; items are shown verbatim, separated by dividers and ended by the "more" chevron.
Item {
    id: root

    property bool pasteIsHighlighted: false
    property int tapStep: MockTapIndicator.Idle
    property var items: []
    property bool dark: Theme.dark

    readonly property color primary: TutorialColors.label(dark)
    readonly property color secondary: TutorialColors.secondaryLabel(dark)

    implicitWidth: 320
    implicitHeight: bar.implicitHeight + 8

    Rectangle {
        objectName: "menuSurface"
        anchors.fill: parent
        radius: height / 2
        color: root.dark ? Qt.rgba(1, 1, 1, 0.1) : TutorialColors.background(false)
    }

    Row {
        id: bar
        x: 8
        y: 4
        width: root.width - 12
        spacing: 0

        Repeater {
            id: labels
            model: root.items
            Row {
                id: entry
                required property string modelData
                required property int index
                readonly property bool highlighted: index === 0 && root.pasteIsHighlighted
                anchors.verticalCenter: parent.verticalCenter
                Item {
                    width: label.implicitWidth + 14
                    height: label.implicitHeight + 8
                    Text {
                        id: label
                        objectName: "menuItem"
                        anchors.centerIn: parent
                        text: entry.modelData
                        font.pixelSize: 13
                        color: entry.highlighted ? root.primary : root.secondary
                        scale: entry.highlighted ? 1.08 : 1
                        Behavior on scale { enabled: Motion.animated; StepAnimation {} }
                    }
                    MockTapIndicator {
                        objectName: "pasteTap"
                        anchors.centerIn: parent
                        visible: entry.index === 0
                        step: root.tapStep
                        dark: root.dark
                    }
                }
                Rectangle {
                    visible: entry.index < labels.count - 1
                    width: 1
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    color: root.secondary
                    opacity: 0.5
                }
            }
        }
        Item {
            width: 17
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                objectName: "chevronDivider"
                anchors.centerIn: parent
                width: 1
                height: 20
                color: root.secondary
                opacity: 0.5
            }
        }
        Item {
            width: Math.max(0, bar.width - bar.usedWidth)
            height: 1
        }
        Rectangle {
            objectName: "moreButton"
            width: 34
            height: 34
            radius: 17
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.05)
            SymbolGlyph {
                anchors.centerIn: parent
                width: 14
                height: 14
                name: "chevron.right"
                color: "gray"
            }
        }
        readonly property real usedWidth: {
            let w = 17 + 34 + 2
            for (let i = 0; i < labels.count; ++i)
                w += labels.itemAt(i) ? labels.itemAt(i).width : 0
            return w
        }
    }
}
