import QtQuick
import QtQuick.Layouts
import Sonavra.Components

// A row with a slim picker; long texts shrink a little, then truncate on one line.
Item {
    id: root

    property string symbol: ""
    property string title
    property var options: []
    property var selection
    signal selected(var value)

    implicitHeight: Math.max(row.implicitHeight, Theme.body * 1.3)
    implicitWidth: row.implicitWidth

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 8
        RowIcon {
            visible: root.symbol !== ""
            name: root.symbol
        }
        SlimPicker {
            objectName: "rowPicker"
            Layout.fillWidth: true
            title: root.title
            options: root.options
            selection: root.selection
            onSelected: (value) => root.selected(value)
        }
    }
}
