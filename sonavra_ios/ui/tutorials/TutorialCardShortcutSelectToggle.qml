import QtQuick
import Sonavra.Components
import Sonavra.Foundation
import Sonavra.Tutorials

// The Shortcuts library on a phone screen with the app's "Toggle Sonavra" tile tapped again
// and again while animating; the library is drawn with placeholder shapes and fades out
// towards the bottom.
CardFrame {
    id: root

    property bool isAnimating: false

    readonly property color placeholder: TutorialColors.faded(TutorialColors.label(dark), dark ? 0.1 : 0.05)
    readonly property color heading: TutorialColors.tertiaryLabel(dark)
    readonly property color accent: TutorialColors.blue(dark)

    topInset: 120

    TapPhases {
        id: press
        objectName: "pressPhases"
        running: root.isAnimating
    }

    component PlaceholderTile: Rectangle {
        width: (library.width - 8) / 2
        height: 48
        radius: 10
        color: root.placeholder
    }

    Item {
        id: area
        objectName: "phoneArea"
        x: 16
        width: parent.width - 32
        height: parent.height

        MockPhoneScreen {
            objectName: "phoneScreen"
            visible: area.width > 0 || area.height > 0
            anchors.fill: parent
            showsCapsule: true
            surfaceOpacity: 0.05
            dark: root.dark

            Column {
                id: library
                x: 16
                y: 24
                width: parent.width - 32
                spacing: 12

                Text { topPadding: 12; text: qsTr("Get Started"); font.pixelSize: 15; font.weight: Font.DemiBold; color: root.heading }
                Grid {
                    columns: 2
                    spacing: 8
                    Repeater { model: 5; PlaceholderTile { objectName: "placeholderTile" } }
                }
                Text { topPadding: 12; text: qsTr("My Shortcuts"); font.pixelSize: 15; font.weight: Font.DemiBold; color: root.heading }
                Grid {
                    columns: 2
                    spacing: 8
                    bottomPadding: 12
                    PlaceholderTile { objectName: "placeholderTile" }
                    Item {
                        width: (library.width - 8) / 2
                        height: 54
                        Rectangle {
                            objectName: "toggleTile"
                            x: 4
                            y: 4
                            width: parent.width - 8
                            height: 46
                            radius: 10
                            color: root.accent
                            scale: root.isAnimating ? press.buttonScale : 1
                            Behavior on scale { enabled: Motion.animated; StepAnimation { kind: Motion.tapSpring } }
                            Column {
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 3
                                Rectangle {
                                    width: 18
                                    height: 18
                                    radius: 4
                                    color: Qt.rgba(1, 1, 1, 0.25)
                                    SonaTriangle { anchors.centerIn: parent; width: 10; height: 10; color: "white" }
                                }
                                Text { text: qsTr("Toggle Sonavra"); font.pixelSize: 11; font.weight: Font.DemiBold; color: "white" }
                            }
                            MockTapIndicator {
                                objectName: "toggleTap"
                                visible: root.isAnimating
                                anchors.centerIn: parent
                                step: press.tapStep
                                tint: "white"
                                dark: root.dark
                            }
                        }
                    }
                }
                Repeater {
                    model: 3
                    Row {
                        objectName: "placeholderAppRow"
                        spacing: 8
                        Rectangle { width: 36; height: 36; radius: 8; color: root.placeholder }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            // Texts stand only as redaction capsules of their size.
                            CapsuleRedacted {
                                isActive: true
                                inset: 4
                                Text { text: qsTr("Application"); font.pixelSize: 12; color: TutorialColors.label(root.dark) }
                            }
                            CapsuleRedacted {
                                isActive: true
                                inset: 4
                                Text { text: qsTr("Application description details"); font.pixelSize: 12; color: TutorialColors.secondaryLabel(root.dark) }
                            }
                        }
                    }
                }
            }
        }
        FadeEdge {
            anchors.fill: parent
            backdrop: root.surface
            fromBottom: true
            solid: 0
            clearAt: 0.28
        }
    }
}
