import QtQuick
import QtQuick.Templates as T
import Sonavra.Components

// A button showing the chosen symbol that opens a grid of 24 symbols below itself (a dropdown:
// the screen needs a DropdownRoot). Choosing writes the name and closes the panel; every tap
// of the button and every choice plays a selection haptic. The owner keeps `selectedIcon`
// (through `iconSelected`) and may open or close the panel with `isPresented`.
Item {
    id: root

    property string selectedIcon: ""
    property bool isPresented: false
    property real cornerRadius: 34
    property bool menuIsRevealed: false
    property bool iconSelected: false
    readonly property var icons: [
        "compass.drawing", "text.book.closed.fill", "apple.terminal.fill", "graduationcap.fill",
        "theatermasks.fill", "film", "stethoscope", "scroll.fill",
        "music.note.list", "face.smiling", "text.bubble.fill", "heart.rectangle.fill",
        "frying.pan.fill", "pencil.and.outline", "translate", "sailboat.fill",
        "eyeglasses", "megaphone.fill", "briefcase.fill", "triangle.fill",
        "diamond.fill", "hexagon.fill", "bolt.fill", "star.fill"
    ]

    signal iconChosen(string name)

    function open() {
        isPresented = true
        dropdown.isPresented = true
        revealTimer.restart()
    }
    function close() {
        revealTimer.stop()
        dropdown.isPresented = false
        isPresented = false
        menuIsRevealed = false
    }
    function choose(name) {
        iconSelected = !iconSelected
        selectedIcon = name
        iconChosen(name)
        close()
    }

    onIsPresentedChanged: {
        if (isPresented && !dropdown.isPresented)
            open()
        else if (!isPresented && dropdown.isPresented)
            close()
    }

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    Timer {
        id: revealTimer
        interval: 50 * Theme.motion
        onTriggered: root.menuIsRevealed = true
    }

    // The haptic comes from `iconSelected`, once per tap.
    T.AbstractButton {
        id: button
        objectName: "iconButton"
        padding: 0
        rightPadding: 4
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight
        opacity: dropdown.isPresented ? 0.5 : 1
        contentItem: SymbolIcon {
            objectName: "iconButtonSymbol"
            name: root.selectedIcon !== "" ? root.selectedIcon : "square.dashed"
            pointSize: Theme.body * 1.3
            color: Theme.labelSecondaryVivid
        }
        onClicked: {
            root.iconSelected = !root.iconSelected
            if (dropdown.isPresented)
                root.close()
            else
                root.open()
        }

        Dropdown {
            id: dropdown
            onClosed: root.close()
            panel: Component {
                Item {
                    id: panelSpace
                    readonly property rect anchorRect: dropdown.anchorRect
                    Rectangle {
                        id: panel
                        objectName: "iconPanel"
                        x: 16
                        width: panelSpace.width - 32
                        y: panelSpace.anchorRect.y + panelSpace.anchorRect.height + (root.menuIsRevealed ? 12 : -2)
                        height: grid.implicitHeight + 32
                        radius: root.cornerRadius
                        color: Theme.surfaceBase
                        scale: root.menuIsRevealed ? 1 : 0.95
                        transformOrigin: Item.Top
                        Behavior on y { NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve } }
                        Behavior on scale { NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve } }
                        SoftShadow {
                            z: -1
                            anchors.fill: parent
                            radius: parent.radius
                            blur: Theme.dark ? 24 : 16
                            offsetY: Theme.dark ? 8 : 4
                            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.05)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: Theme.surfaceTranslucent
                        }
                        // Taps inside the panel stay in it.
                        MouseArea { anchors.fill: parent }
                        Grid {
                            id: grid
                            x: 16
                            y: 16
                            width: parent.width - 32
                            columns: 8
                            rowSpacing: 8
                            opacity: root.menuIsRevealed ? 1 : 0
                            readonly property real cell: (width - 7 * 4) / 8
                            columnSpacing: 4
                            Repeater {
                                model: root.icons
                                Rectangle {
                                    id: cell
                                    required property string modelData
                                    objectName: "iconCell"
                                    width: grid.cell
                                    height: 36
                                    radius: 8
                                    color: modelData === root.selectedIcon ? Theme.fillTertiary : "transparent"
                                    SymbolIcon {
                                        anchors.centerIn: parent
                                        name: cell.modelData
                                        pointSize: Theme.body * 1.2
                                        color: Theme.labelSecondaryVivid
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        onClicked: root.choose(cell.modelData)
                                    }
                                    KeyFocus {
                                        controlRadius: 8
                                        onActivated: root.choose(cell.modelData)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    HapticFeedback {
        haptic: Haptics.Select
        trigger: root.iconSelected
    }
}
