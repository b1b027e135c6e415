import QtQuick
import Sonavra.Components

// A button's label: an optional symbol and a one-line text, centred, the text shrinking to 80 %
// of its size before it truncates.
Item {
    id: root

    property string text
    property string symbol: ""
    property color color: Theme.labelPrimary
    property font font
    readonly property real symbolSpace: symbol !== "" ? font.pixelSize + (text !== "" ? 6 : 0) : 0

    implicitWidth: symbolSpace + (text !== "" ? title.implicitWidth : 0)
    implicitHeight: Math.max(title.implicitHeight, font.pixelSize)

    Row {
        anchors.centerIn: parent
        spacing: 6
        SymbolIcon {
            visible: root.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: root.symbol
            color: root.color
            pointSize: root.font.pixelSize
        }
        Text {
            id: title
            objectName: "buttonTitle"
            visible: root.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, root.width - root.symbolSpace))
            text: root.text
            font: root.font
            color: root.color
            elide: Text.ElideRight
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: root.font.pixelSize * 0.8
        }
    }
}
