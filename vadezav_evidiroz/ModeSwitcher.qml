import QtQuick
import Sonavra.Keyboard
import Sonavra.Foundation

// The pill that steps through the modes: its left 40 % goes back, the rest forward.
Item {
    id: switcher
    objectName: "modeSwitcher"
    property string symbolName
    required property KeyboardTheme theme
    signal previous()
    signal next()

    width: height * 2.692889561270802

    ModeSwitcherModel {
        id: model
        onPrevious: switcher.previous()
        onNext: switcher.next()
    }

    readonly property color plainChevron: theme.labelSecondary
    readonly property color pressedChevron: theme.labelPrimary
    readonly property color pressedHalf: theme.pressedHighlight

    Rectangle {
        objectName: "modePill"
        anchors.fill: parent
        radius: height / 2
        color: switcher.theme.controlFill
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            opacity: model.pressedSide === ModeSwitcherModel.None ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: model.pressedSide === ModeSwitcherModel.Left ? switcher.pressedHalf : "transparent" }
                GradientStop { position: 1; color: model.pressedSide === ModeSwitcherModel.Right ? switcher.pressedHalf : "transparent" }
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
            objectName: "previousChevron"
            text: "‹"
            font.pixelSize: parent.symbol
            color: model.pressedSide === ModeSwitcherModel.Left ? switcher.pressedChevron : switcher.plainChevron
            anchors.verticalCenter: parent.verticalCenter
        }
        Item {
            width: parent.width - 2 * parent.symbol - 2 * parent.spacing
            height: parent.height
            TintedSymbol {
                objectName: "modeSymbol"
                visible: switcher.symbolName !== ""
                anchors.centerIn: parent
                width: parent.height * 0.5; height: width
                name: switcher.symbolName
                color: switcher.theme.controlGlyph
            }
        }
        Text {
            objectName: "nextChevron"
            text: "›"
            font.pixelSize: parent.symbol
            color: model.pressedSide === ModeSwitcherModel.Right ? switcher.pressedChevron : switcher.plainChevron
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
