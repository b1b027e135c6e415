import QtQuick
import Sonavra.Components
import QtQuick.Layouts

// A row that opens something: optional symbol, label, an attention dot when `highlight`, the
// detail text and a chevron. The whole row answers a tap.
HapticButton {
    id: root

    property string symbol: ""
    property string label
    property string detail: ""
    property color detailColor: Theme.labelSecondary
    property bool highlight: false

    haptic: Haptics.Tap
    implicitHeight: Math.max(implicitContentHeight, Theme.body * 1.3)

    contentItem: RowLayout {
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
            Layout.fillWidth: !root.highlight
        }
        Rectangle {
            objectName: "rowHighlight"
            visible: root.highlight
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: Theme.accentOrange
        }
        Item {
            visible: root.highlight
            Layout.fillWidth: true
        }
        Text {
            objectName: "rowDetail"
            visible: root.detail !== ""
            text: root.detail
            font.pixelSize: Theme.body
            color: root.detailColor
            elide: Text.ElideRight
            Layout.maximumWidth: root.width * 0.5
        }
        SymbolIcon {
            name: "chevron.right"
            pointSize: Theme.caption
            color: Theme.labelSecondary
        }
    }
}
