import QtQuick
import Sonavra.Components
import QtQuick.Layouts

// A row with a switch; only the switch reacts. `toggled` reports the new value.
Item {
    id: root

    property string symbol: ""
    property string label
    property bool isOn: false
    signal toggled(bool isOn)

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
        Text {
            objectName: "rowLabel"
            text: root.label
            font.pixelSize: Theme.body
            color: Theme.labelPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        CustomToggle {
            objectName: "rowToggle"
            isOn: root.isOn
            onToggled: (value) => root.toggled(value)
        }
    }
}
