import QtQuick
import Sonavra.Components
import QtQuick.Layouts

// An alert card: an optional symbol, a title, an optional message and warning, then its
// buttons in one row. Declare the buttons as children, the secondary one first (it sits on
// the left); a lone button fills the row.
ColumnLayout {
    id: root

    property string symbol: ""
    property string title
    property string message: ""
    property string warning: ""
    default property alias buttons: buttonRow.data

    spacing: 28

    SymbolIcon {
        objectName: "alertSymbol"
        visible: root.symbol !== ""
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 42
        name: root.symbol
        pointSize: 48
        color: Theme.labelTertiary
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        Text {
            objectName: "alertTitle"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
            color: Theme.labelPrimary
        }
        Text {
            objectName: "alertMessage"
            visible: root.message !== ""
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: root.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.body
            color: Theme.labelPrimary
        }
        Row {
            objectName: "alertWarning"
            visible: root.warning !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: root.width
            spacing: 4
            SymbolIcon {
                y: 1 + (warningText.height - height) / 2
                name: "info.circle"
                pointSize: Theme.body
                color: Theme.accentOrange
            }
            Text {
                id: warningText
                width: Math.min(implicitWidth, root.width - Theme.body - 4)
                text: root.warning
                wrapMode: Text.Wrap
                font.pixelSize: Theme.body
                color: Theme.accentOrange
            }
        }
    }

    RowLayout {
        id: buttonRow
        objectName: "alertButtons"
        Layout.fillWidth: true
        spacing: 10
    }
}
