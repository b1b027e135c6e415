import QtQuick
import Sonavra.Components
import QtQuick.Layouts

// A row that shows whether something is enabled (green or red dot) and opens it elsewhere.
HapticButton {
    id: root

    property string symbol: ""
    property string label
    property bool isEnabled: false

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
        }
        Rectangle {
            objectName: "statusDot"
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: root.isEnabled ? Theme.accentGreen : Theme.accentRed
        }
        Item { Layout.fillWidth: true }
        SymbolIcon {
            name: "arrow.up.right"
            pointSize: Theme.footnote
            color: Theme.labelSecondary
        }
    }
}
