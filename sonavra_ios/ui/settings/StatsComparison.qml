import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Settings

// Two quantities compared: a heading, then each as a figure above a proportional bar.
// `first` and `second` are objects { value, unit, ratio, color }.
ColumnLayout {
    id: root
    property string title
    property var first: ({ value: "", unit: "", ratio: 0, color: Theme.labelQuaternary })
    property var second: ({ value: "", unit: "", ratio: 0, color: Theme.accentBlue })
    spacing: 14

    Text {
        objectName: "comparisonTitle"
        text: root.title
        font.pixelSize: Theme.headline
        font.weight: Font.Medium
        color: Theme.labelPrimary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    StatsComparisonRow {
        objectName: "comparisonFirst"
        row: root.first
        Layout.fillWidth: true
    }
    StatsComparisonRow {
        objectName: "comparisonSecond"
        row: root.second
        Layout.fillWidth: true
    }
}
