import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Settings

// One row of a comparison: the figure with its unit above its bar (28 high, corners of 4).
ColumnLayout {
    id: root
    property var row: ({ value: "", unit: "", ratio: 0, color: "transparent" })
    spacing: 4

    StatsValueTitle {
        value: root.row.value
        unit: root.row.unit
        Layout.fillWidth: true
    }
    StatsBar {
        objectName: "comparisonBar"
        ratio: root.row.ratio
        color: root.row.color
        barHeight: 28
        cornerRadius: 4
        Layout.fillWidth: true
    }
}
