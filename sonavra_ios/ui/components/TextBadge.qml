import QtQuick
import Sonavra.Components

// A small capsule tag with a short text, or a symbol the size of a two-letter text. The text
// wins when both are given; with neither it is an empty capsule.
Rectangle {
    id: root

    property string text: ""
    property string symbol: ""

    implicitWidth: content.implicitWidth + 20
    implicitHeight: content.implicitHeight + 13
    radius: height / 2
    color: Theme.fillTertiary

    Item {
        id: content
        anchors.centerIn: parent
        implicitWidth: root.text !== "" ? label.implicitWidth : root.symbol !== "" ? sizer.implicitWidth : 0
        implicitHeight: root.text !== "" || root.symbol !== "" ? label.implicitHeight : 0

        Text {
            id: sizer
            visible: false
            text: "XX"
            font: label.font
        }
        Text {
            id: label
            objectName: "badgeText"
            anchors.centerIn: parent
            visible: root.text !== ""
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.caption
            font.weight: Font.Medium
            color: Theme.labelPrimary
        }
        SymbolIcon {
            objectName: "badgeSymbol"
            anchors.centerIn: parent
            visible: root.text === "" && root.symbol !== ""
            name: root.symbol
            pointSize: Theme.caption
            color: Theme.labelPrimary
        }
    }
}
