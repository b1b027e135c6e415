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

    // A StatsWordBucketsModel (roles date, words) or a list of { date, words }, oldest first.
    property var buckets: []
    property real averageWords: 0
    property int range: StatsRange.Week
    property int component: StatsBucketUnit.Day
    property date domainStart: new Date()
    property date domainEnd: new Date()
    property var selectedDate: null

    property int bucketsRevision: 0
    readonly property var entries: {
        bucketsRevision
        const out = []
        if (buckets && buckets.rowCount !== undefined) {
            for (let i = 0; i < buckets.rowCount(); ++i) {
                const at = buckets.index(i, 0)
                out.push({ date: buckets.data(at, StatsWordBucketsModel.DateRole), words: buckets.data(at, StatsWordBucketsModel.WordsRole) })
            }
        } else if (buckets) {
            for (const b of buckets)
                out.push(b)
        }
        return out
    }
    readonly property date scaleStart: domainStart
    readonly property date scaleEnd: addUnit(domainEnd, 1)
    readonly property real span: Math.max(1, scaleEnd.getTime() - scaleStart.getTime())
    readonly property var selectedBucket: {
        if (selectedDate === null || selectedDate === undefined)
            return null
        for (const b of entries) {
            if (contains(b.date, selectedDate))
                return b
        }
        return null
    }
    readonly property real yTop: niceTop(Math.max(averageWords, ...entries.map(b => b.words), 1))
    readonly property real yStep: yTop / 4
    readonly property bool showsAverage: averageWords > 0 && entries.length >= 2

    readonly property color blue: Theme.accentBlue
    readonly property real axisWidth: 36
    readonly property real labelHeight: 18
    readonly property real plotWidth: Math.max(0, width - axisWidth)
    readonly property real plotHeight: Math.max(0, height - labelHeight)

    onRangeChanged: selectedDate = null

    Connections {
        target: root.buckets && root.buckets.rowCount !== undefined ? root.buckets : null
        ignoreUnknownSignals: true
        function onModelReset() { ++root.bucketsRevision }
        function onRowsInserted() { ++root.bucketsRevision }
        function onRowsRemoved() { ++root.bucketsRevision }
        function onDataChanged() { ++root.bucketsRevision }
    }

    function addUnit(date, n) {
        const d = new Date(date.getTime())
        if (component === StatsBucketUnit.Month)
            d.setMonth(d.getMonth() + n)
        else
            d.setDate(d.getDate() + (component === StatsBucketUnit.Week ? 7 * n : n))
        return isNaN(d.getTime()) ? date : d
    }
    function contains(bucketDate, date) {
        return date.getTime() >= bucketDate.getTime() && date.getTime() < addUnit(bucketDate, 1).getTime()
    }
    function xOf(date) {
        return (date.getTime() - scaleStart.getTime()) / span * plotWidth
    }
    function yOf(words) {
        return plotHeight - words / yTop * plotHeight
    }
    function dateAt(x) {
        return new Date(scaleStart.getTime() + Math.max(0, Math.min(plotWidth, x)) / Math.max(1, plotWidth) * span)
    }
    function niceTop(value) {
        const raw = value / 4
        const magnitude = Math.pow(10, Math.floor(Math.log10(raw)))
        const step = [1, 2, 2.5, 5, 10].map(m => m * magnitude).find(s => s >= raw)
        return step * 4
    }
    // Where the x axis marks go: every day for a week, every 5 days for a month, about six for all time.
    readonly property var axisDates: {
        const out = []
        const start = new Date(scaleStart.getTime())
        if (range === StatsRange.Week || range === StatsRange.Month) {
            const every = range === StatsRange.Week ? 1 : 5
            for (let d = new Date(start); d.getTime() <= domainEnd.getTime(); d.setDate(d.getDate() + every))
                out.push(new Date(d))
            return out
        }
        const units = Math.max(1, Math.round(span / (addUnit(start, 1).getTime() - start.getTime())))
        const every = Math.max(1, Math.ceil(units / 6))
        for (let i = 0; i < units; i += every)
            out.push(addUnit(start, i))
        return out
    }
    function axisLabel(date) {
        switch (range) {
        case StatsRange.Week: return Qt.locale().dayName(date.getDay(), Locale.NarrowFormat)
        case StatsRange.Month: return String(date.getDate())
        default:
            return component === StatsBucketUnit.Month
                ? date.toLocaleDateString(Qt.locale(), "MMM yy")
                : date.toLocaleDateString(Qt.locale(), "MMM d")
        }
    }

    // Y axis: grid lines across the plot, values on the trailing side.
    Repeater {
        model: 5
        Item {
            required property int index
            readonly property real value: root.yStep * index
            y: root.yOf(value)
            width: root.width
            Rectangle { width: root.plotWidth; height: 0.5; color: Theme.labelQuaternary }
            Text {
                x: root.plotWidth + 4
                y: -height / 2
                text: StatsFormat.integer(Math.round(parent.value))
                font.pixelSize: Theme.caption2
                color: Theme.labelSecondary
            }
        }
    }

    // X axis: dashed grid lines with their labels below.
    Repeater {
        model: root.axisDates
        Item {
            required property var modelData
            x: root.xOf(modelData)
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
                x: 2
                y: root.plotHeight + 2
                text: root.axisLabel(parent.modelData)
                font.pixelSize: Theme.caption2
                color: Theme.labelSecondary
            }
        }
    }

    // Bars: 70 % of each slot, blue for the selected bucket.
    Repeater {
        model: root.entries
        Rectangle {
            required property var modelData
            readonly property real slot: root.xOf(root.addUnit(modelData.date, 1)) - root.xOf(modelData.date)
            readonly property bool selected: root.selectedBucket !== null && root.selectedBucket.date.getTime() === modelData.date.getTime()
            objectName: selected ? "selectedBar" : "chartBar"
            x: root.xOf(modelData.date) + slot * 0.15
            width: Math.max(1, slot * 0.7)
            y: root.yOf(modelData.words)
            height: root.plotHeight - y
            radius: Math.min(4, width / 2)
            color: selected ? root.blue : Theme.labelTertiary
        }
    }

    Item {
        objectName: "averageLine"
        visible: root.showsAverage
        y: root.yOf(root.averageWords)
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
        visible: root.selectedBucket !== null
        x: root.selectedBucket ? root.xOf(root.selectedBucket.date) + (root.xOf(root.addUnit(root.selectedBucket.date, 1)) - root.xOf(root.selectedBucket.date)) / 2 : 0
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
                text: root.selectedBucket ? StatsFormat.wordsLabel(root.selectedBucket.words) : ""
                font.pixelSize: Theme.caption2
                color: "white"
            }
        }
    }

    MouseArea {
        objectName: "chartTouch"
        width: root.plotWidth
        height: root.plotHeight
        preventStealing: true
        onPressed: mouse => root.selectedDate = root.dateAt(mouse.x)
        onPositionChanged: mouse => root.selectedDate = root.dateAt(mouse.x)
    }
}
