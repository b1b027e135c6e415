import QtQuick
import Sonavra.Keyboard
import Sonavra.Foundation
import "HexColor.js" as HexColor

// The pill that steps through the modes: its left 40 % goes back, the rest forward.
Item {
    id: switcher
    objectName: "modeSwitcher"
    property string symbolName
    property bool dark: false
    signal previous()
    signal next()

    width: height * 2.692889561270802

    ModeSwitcherModel {
        id: model
        onPrevious: switcher.previous()
        onNext: switcher.next()
    }

    readonly property color plainChevron: dark ? HexColor.hex("#EBEBF599") : HexColor.hex("#3C3C4399")
    readonly property color pressedChevron: dark ? "#FFFFFF" : "#000000"

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: switcher.dark ? "#454545" : "#FFFFFF"
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            opacity: model.pressedSideName === "none" ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: model.pressedSideName === "left" ? (switcher.dark ? HexColor.hex("#FFFFFF33") : HexColor.hex("#FFFFFF22")) : "transparent" }
                GradientStop { position: 1; color: model.pressedSideName === "right" ? (switcher.dark ? HexColor.hex("#FFFFFF33") : HexColor.hex("#FFFFFF22")) : "transparent" }
            }
        }
        MouseArea {
            anchors.fill: parent
            onPressed: (mouse) => model.changed(mouse.x, width)
            onPositionChanged: (mouse) => model.changed(mouse.x, width)
            onReleased: model.ended()
        }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: parent.width * 0.1348314606741573
        anchors.rightMargin: parent.width * 0.1348314606741573
        spacing: parent.width * 0.0449438202247191
        readonly property real symbol: switcher.height * 0.5143721633888049
        Text {
            text: "‹"
            font.pixelSize: parent.symbol
            color: model.pressedSideName === "left" ? switcher.pressedChevron : switcher.plainChevron
            anchors.verticalCenter: parent.verticalCenter
        }
        Item {
            width: parent.width - 2 * parent.symbol - 2 * parent.spacing
            height: parent.height
            Image {
                objectName: "modeSymbol"
                visible: switcher.symbolName !== ""
                anchors.centerIn: parent
                width: parent.height * 0.5; height: width
                source: switcher.symbolName !== "" ? SymbolIcons.source(switcher.symbolName) : ""
            }
        }
        Text {
            text: "›"
            font.pixelSize: parent.symbol
            color: model.pressedSideName === "right" ? switcher.pressedChevron : switcher.plainChevron
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
