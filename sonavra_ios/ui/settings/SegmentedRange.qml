import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State

// The period picker of the statistics screen: one segment per period, bound to the manager.
Rectangle {
    id: root
    objectName: "rangePicker"
    readonly property var titles: [qsTr("This week"), qsTr("This month"), qsTr("All time")]

    implicitHeight: 32
    radius: 9
    color: Theme.fillTertiary
    Accessible.name: qsTr("Range")

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 0
        Repeater {
            model: 3
            HapticButton {
                id: segment
                required property int index
                readonly property bool selected: StatsManager.range === index
                objectName: ["weekSegment", "monthSegment", "allTimeSegment"][index]
                haptic: Haptics.Select
                Layout.fillWidth: true
                Layout.fillHeight: true
                background: Rectangle {
                    radius: 7
                    color: segment.selected ? Theme.segmentSelectedFill : "transparent"
                }
                contentItem: Text {
                    text: root.titles[segment.index]
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.footnote
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: Theme.labelPrimary
                }
                onClicked: StatsManager.range = index
            }
        }
    }
}
