import QtQuick
import QtQuick.Layouts
import Sonavra.Components

// A large figure with its unit after it, on one baseline; neither wraps.
RowLayout {
    id: root
    property string value
    property string unit
    spacing: 4

    Text {
        objectName: "valueText"
        text: root.value
        font.pixelSize: Theme.title
        font.weight: Font.Medium
        color: Theme.labelPrimary
        maximumLineCount: 1
        Layout.alignment: Qt.AlignBaseline
    }
    Text {
        objectName: "unitText"
        text: root.unit
        font.pixelSize: Theme.subheadline
        font.weight: Font.Medium
        color: Theme.labelSecondary
        maximumLineCount: 1
        elide: Text.ElideRight
        Layout.alignment: Qt.AlignBaseline
        Layout.fillWidth: true
    }
}
