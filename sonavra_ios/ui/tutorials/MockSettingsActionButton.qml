import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The Action button settings page: a frosted column, a glass capsule with the option icons
// sliding through it, the page dots, the chosen option's title and caption, and for the
// shortcut option the "Choose a Shortcut..." button. It runs nothing itself; the owner sets
// the inputs (inside animations) and the picture follows.
Item {
    id: root

    enum ButtonOption { Accessibility, Focus, Camera, Flashlight, Shortcut }

    property int selected: MockSettingsActionButton.Focus
    property bool isHighlighted: false
    property bool buttonIsPressed: false
    property int tapStep: MockTapIndicator.Idle
    property bool dark: Theme.dark

    readonly property var options: [
        {symbol: "accessibility", title: "Accessibility", caption: "Quickly access accessibility features"},
        {symbol: "moon.fill", title: "Focus", caption: "Turn on Focus to silence notifications"},
        {symbol: "camera.fill", title: "Camera", caption: "Open the camera app to capture a moment"},
        {symbol: "flashlight.off.fill", title: "Flashlight", caption: "Turn on the flashlight for extra light"},
        {symbol: "square.2.layers.3d.fill", title: "Shortcut", caption: "Open an app or run your favorite shortcut"}
    ]
    // One minus the option's position: the strip's shift in thirds of the page.
    function carouselOffsetFactor(option) { return 1 - option }
    readonly property bool isShortcut: selected === MockSettingsActionButton.Shortcut
    readonly property color blue: TutorialColors.blue(dark)

    Rectangle {
        objectName: "glassColumn"
        anchors.centerIn: parent
        width: 170
        height: 1000
        color: Qt.rgba(0.6, 0.6, 0.6, 0.07)
        border.width: 5
        border.color: Qt.rgba(0.42, 0.45, 0.53, 0.25)
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width

        Item {
            objectName: "carousel"
            width: parent.width
            height: 145.2

            Rectangle {
                objectName: "glow"
                visible: root.isHighlighted
                anchors.centerIn: parent
                width: 60
                height: 140
                radius: 30
                color: Qt.rgba(0.25, 0.61, 1, 0.4)
            }
            Rectangle {
                objectName: "bezel"
                anchors.centerIn: parent
                width: 69.6
                height: 145.2
                radius: width / 2
                color: TutorialColors.bezelFill
                border.width: 4
                border.color: TutorialColors.bezelBorder
                opacity: root.dark ? 1 : 0.1
            }
            Rectangle {
                objectName: "glass"
                anchors.centerIn: parent
                width: 57.6
                height: 133.2
                radius: width / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: root.isHighlighted ? Qt.rgba(0.25, 0.61, 1, 0.18) : Qt.rgba(0.39, 0.39, 0.39, 0.3) }
                    GradientStop { position: 1; color: root.isHighlighted ? Qt.rgba(0.05, 0.2, 0.4, 0.45) : Qt.rgba(0.1, 0.1, 0.1, 0.45) }
                }
            }

            Item {
                anchors.fill: parent
                clip: false
                Row {
                    objectName: "iconStrip"
                    x: root.width / 3 * root.carouselOffsetFactor(root.selected)
                    anchors.verticalCenter: parent.verticalCenter
                    Behavior on x { enabled: Motion.animated; StepAnimation { kind: Motion.settleSpring } }
                    Repeater {
                        model: root.options.length
                        Item {
                            required property int index
                            objectName: "optionIcon"
                            width: root.width / 3
                            height: 40
                            SymbolGlyph {
                                anchors.centerIn: parent
                                width: 32
                                height: 32
                                name: root.options[parent.index].symbol
                                color: parent.index === root.selected && root.isHighlighted
                                       ? TutorialColors.actionHighlight : TutorialColors.faded(TutorialColors.secondaryLabel(root.dark), 0.4)
                            }
                        }
                    }
                }
            }
        }

        Column {
            objectName: "captionBlock"
            width: parent.width
            topPadding: 12
            bottomPadding: 12
            spacing: 12

            Row {
                objectName: "pageDots"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 12
                bottomPadding: 12
                spacing: 8
                Repeater {
                    model: root.options.length
                    Rectangle {
                        required property int index
                        objectName: "pageDot"
                        width: 5
                        height: 5
                        radius: 2.5
                        color: index === root.selected ? TutorialColors.label(root.dark) : TutorialColors.tertiaryLabel(root.dark)
                    }
                }
            }
            Text {
                objectName: "optionTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.options[root.selected].title
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: TutorialColors.label(root.dark)
            }
            Text {
                objectName: "optionCaption"
                width: parent.width - 32
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.options[root.selected].caption
                font.pixelSize: 12
                color: TutorialColors.secondaryLabel(root.dark)
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: shortcutButton.width
                height: shortcutButton.height
                Rectangle {
                    id: shortcutButton
                    objectName: "chooseShortcutButton"
                    width: chooseLabel.implicitWidth + 24
                    height: chooseLabel.implicitHeight + 12
                    radius: height / 2
                    color: TutorialColors.faded(root.blue, root.buttonIsPressed ? 0.35 : 0.2)
                    scale: root.buttonIsPressed ? 0.94 : 1
                    opacity: root.isShortcut ? 1 : 0
                    Behavior on scale { enabled: Motion.animated; StepAnimation {} }
                    Text {
                        id: chooseLabel
                        objectName: "chooseShortcutText"
                        anchors.centerIn: parent
                        text: root.isShortcut ? "Choose a Shortcut..." : ""
                        font.pixelSize: 12
                        color: root.blue
                    }
                }
                MockTapIndicator {
                    objectName: "chooseTap"
                    anchors.centerIn: parent
                    step: root.tapStep
                    dark: root.dark
                }
            }
        }
    }
}
