import QtQuick
import QtQuick.Shapes
import Sonavra.Components
import Sonavra.Settings
import Sonavra.State

// Words per bucket of the selected period as bars, a dashed line at the average bucket, and a
// touch selection that shows a bucket's exact count in a callout. Display only.
Item {
    id: root
    objectName: "statsWordsChart"

    // The manager's bucket model (roles date, words), oldest first.
    property var buckets: null
    property alias averageWords: scale.averageWords
    property alias range: scale.range
    property alias component: scale.component
    property alias domainStart: scale.domainStart
    property alias domainEnd: scale.domainEnd
    // The touched date; an invalid date for none. A new period clears it.
    property alias selectedDate: scale.selectedDate

    readonly property color blue: Theme.accentBlue
    readonly property real axisWidth: 36
    readonly property real labelHeight: 18
    readonly property real plotWidth: Math.max(0, width - axisWidth)
    readonly property real plotHeight: Math.max(0, height - labelHeight)

    StatsChartScale {
        id: scale
        objectName: "chartScale"
        buckets: root.buckets
        plotWidth: root.plotWidth
        plotHeight: root.plotHeight
        labelAreaWidth: root.width
        labelFont.pixelSize: Theme.caption2
    }

    // Y axis: grid lines across the plot, values on the trailing side.
    Repeater {
        model: scale.valueMarks
        Item {
            required property var modelData
            y: modelData.y
            width: root.width
            Rectangle { width: root.plotWidth; height: 0.5; color: Theme.labelQuaternary }
            Text {
                objectName: "valueLabel"
                x: root.plotWidth + 4
                y: -height / 2
                width: root.axisWidth - 4
                elide: Text.ElideRight
                text: parent.modelData.label
                font.pixelSize: Theme.caption2
                color: Theme.labelSecondary
            }
        }
    }

    // X axis: dashed grid lines with their labels below.
    Repeater {
        model: scale.axisMarks
        Item {
            required property var modelData
            x: modelData.x
            height: root.height
            Shape {
                ShapePath {
                    strokeColor: Theme.labelQuaternary
                    strokeWidth: 0.5
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [4, 6]
                    startX: 0; startY: 0
                    PathLine { x: 0; y: root.plotHeight }
                }
            }
            Text {
                objectName: "axisLabel"
                x: 2 // the scale's label inset
                y: root.plotHeight + 2
                text: parent.modelData.label
                font.pixelSize: Theme.caption2
                color: Theme.labelSecondary
            }
        }
    }

    // Bars: 70 % of each slot, blue for the selected bucket.
    Repeater {
        model: scale.bars
        Rectangle {
            required property var modelData
            objectName: modelData.selected ? "selectedBar" : "chartBar"
            x: modelData.x
            width: modelData.width
            y: modelData.y
            height: modelData.height
            radius: Math.min(4, width / 2)
            color: modelData.selected ? root.blue : Theme.labelTertiary
        }
    }

    Item {
        objectName: "averageLine"
        visible: scale.showsAverage
        y: scale.averageY
        width: root.plotWidth
        Shape {
            ShapePath {
                strokeColor: root.blue
                strokeWidth: 1
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 4]
                capStyle: ShapePath.FlatCap
                startX: 0; startY: 0
                PathLine { x: root.plotWidth; y: 0 }
            }
        }
        Text {
            anchors.right: parent.right
            y: Math.max(-parent.y, -height - 2)
            text: qsTr("Avg.")
            font.pixelSize: Theme.caption2
            color: root.blue
        }
    }

    Item {
        objectName: "selectionLine"
        visible: scale.selectedIndex >= 0
        x: scale.selectionX
        height: root.plotHeight
        Shape {
            ShapePath {
                strokeColor: Theme.labelSecondary
                strokeWidth: 1
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 4]
                startX: 0; startY: 0
                PathLine { x: 0; y: root.plotHeight }
            }
        }
        Rectangle {
            objectName: "callout"
            readonly property real wanted: -width / 2
            // Kept inside the chart horizontally; it may leave it at the top.
            x: Math.max(-parent.x, Math.min(root.width - parent.x - width, wanted))
            y: -height - 4
            width: calloutText.implicitWidth + 16
            height: calloutText.implicitHeight + 8
            radius: height / 2
            color: root.blue
            Text {
                id: calloutText
                objectName: "calloutText"
                anchors.centerIn: parent
                text: scale.selectedIndex >= 0 ? StatsFormat.wordsLabel(scale.selectedWords) : ""
                font.pixelSize: Theme.caption2
                color: Theme.pureWhite
            }
        }
    }

    MouseArea {
        objectName: "chartTouch"
        width: root.plotWidth
        height: root.plotHeight
        preventStealing: true
        onPressed: mouse => scale.selectedDate = scale.dateAt(mouse.x)
        onPositionChanged: mouse => scale.selectedDate = scale.dateAt(mouse.x)
    }
}
