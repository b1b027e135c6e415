import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The Settings app's main list with every row dimmed but "Action Button". While animating
// it scrolls down until that row is centred, taps it and springs back to the top, every
// 4.5 s after a first rest of 0.75 s. It takes no touches.
Item {
    id: root

    property bool isAnimating: false
    property bool dark: Theme.dark
    // The colour behind the list, which the rows fade into under the title.
    property color backdrop: TutorialColors.settingsBackdrop(dark)

    readonly property color labelColor: TutorialColors.label(dark)
    // -1 at rest; 0 scrolling down, 1 idle, 2 touch, 3 lift, 4 back at the top.
    readonly property int phase: loop.step
    readonly property int tapStep: phase === 2 ? MockTapIndicator.Touch : phase >= 3 ? MockTapIndicator.Lift : MockTapIndicator.Idle
    readonly property bool scrolledDown: phase >= 0 && phase <= 3
    readonly property var groups: [
        [["airplane", "airplane", "Airplane Mode"], ["wifi", "wifi", "Wi-Fi"],
         ["bluetooth", "dot.radiowaves.left.and.right", "Bluetooth"], ["cellular", "antenna.radiowaves.left.and.right", "Cellular"],
         ["hotspot", "personalhotspot", "Personal Hotspot"], ["battery", "battery.100percent", "Battery"],
         ["vpn", "key.horizontal.fill", "VPN"]],
        [["general", "gearshape.fill", "General"], ["accessibility", "accessibility", "Accessibility"],
         ["actionButton", "", "Action Button"], ["siri", "sparkles", "Apple Intelligence"],
         ["camera", "camera.fill", "Camera"], ["controlcenter", "switch.2", "Control Center"],
         ["display", "sun.max", "Display & Brightness"], ["homescreen", "iphone", "Home Screen & App Library"]]
    ]

    StepPlayer {
        id: loop
        objectName: "settingsLoop"
        running: root.isAnimating
        startDelay: Motion.mediumDuration
        initialStep: -1
        durations: [Motion.mediumDuration, Motion.longDuration, Motion.mediumDuration, Motion.mediumDuration, Motion.mediumDuration]
    }

    Flickable {
        id: list
        objectName: "settingsList"
        anchors.fill: parent
        interactive: false
        clip: true
        contentWidth: width
        contentHeight: content.height
        // Rows are 54 high: the top padding, the "top" marker and its spacing, the first group,
        // the group spacing, then two rows and half of the Action Button row.
        readonly property real actionButtonCentre: 16 + 1 + 28 + root.groups[0].length * 54 + 28 + 2 * 54 + 27
        contentY: root.scrolledDown ? Math.max(0, Math.min(content.height - height, actionButtonCentre - height / 2)) : 0
        Behavior on contentY {
            enabled: Motion.animated
            NumberAnimation { duration: root.scrolledDown ? 1800 : 500; easing.type: root.scrolledDown ? Easing.InOutQuad : Easing.OutCubic }
        }

        Column {
            id: content
            x: 16
            width: list.width - 32
            spacing: 28
            topPadding: 16

            Item { objectName: "top"; width: 1; height: 1 }

            Repeater {
                model: root.groups
                Rectangle {
                    id: group
                    required property var modelData
                    objectName: "settingsGroup"
                    width: content.width
                    height: rows.height
                    radius: 24
                    clip: true
                    color: root.dark ? Qt.rgba(1, 1, 1, 0.05) : TutorialColors.groupedFill(false)

                    Column {
                        id: rows
                        width: parent.width
                        Repeater {
                            model: group.modelData
                            Item {
                                id: entry
                                required property var modelData
                                required property int index
                                readonly property bool isActionButton: modelData[0] === "actionButton"
                                objectName: "row-" + modelData[0]
                                width: rows.width
                                height: 54

                                Row {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 16
                                    Rectangle {
                                        width: 22
                                        height: 22
                                        radius: 5
                                        anchors.verticalCenter: parent.verticalCenter
                                        color: TutorialColors.tertiaryLabel(root.dark)
                                        gradient: entry.isActionButton ? actionGradient : null
                                        Gradient {
                                            id: actionGradient
                                            GradientStop { position: 0; color: TutorialColors.appIconStart }
                                            GradientStop { position: 1; color: TutorialColors.appIconEnd }
                                        }
                                        SymbolGlyph {
                                            visible: !entry.isActionButton
                                            anchors.centerIn: parent
                                            width: 13
                                            height: 13
                                            name: entry.modelData[1]
                                            color: "white"
                                        }
                                        ActionButtonGlyph {
                                            visible: entry.isActionButton
                                            anchors.centerIn: parent
                                            width: 11
                                            height: 11
                                        }
                                    }
                                    Text {
                                        objectName: "rowLabel"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: entry.modelData[2]
                                        font.pixelSize: 17
                                        font.letterSpacing: 0.1
                                        color: root.labelColor
                                        opacity: entry.isActionButton ? 1 : 0.25
                                    }
                                }
                                SymbolGlyph {
                                    objectName: "rowChevron"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 13
                                    height: 13
                                    name: "chevron.right"
                                    color: root.labelColor
                                    opacity: 0.25
                                }
                                MockTapIndicator {
                                    objectName: "actionButtonTap"
                                    visible: entry.isActionButton
                                    anchors.right: parent.right
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    step: root.tapStep
                                    dark: root.dark
                                }
                                Rectangle {
                                    objectName: "rowSeparator"
                                    visible: entry.index < group.modelData.length - 1
                                    anchors.bottom: parent.bottom
                                    x: 72
                                    width: parent.width - 72
                                    height: 0.5
                                    color: Qt.rgba(root.labelColor.r, root.labelColor.g, root.labelColor.b, 0.08)
                                }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 24 }
        }
    }

    FadeEdge {
        anchors.fill: parent
        backdrop: root.backdrop
        solid: 0
        clearAt: 0.18
    }

    Text {
        objectName: "settingsTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        text: qsTr("Settings")
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: root.labelColor
    }
}
