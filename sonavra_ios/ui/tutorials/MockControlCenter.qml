import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// A wordless Control Center with the app's control ("Start Sonavra") in its bottom row. Every
// length is a fraction of its width, and its height follows. The tap marker presses the
// app's pill: `externalStep` when the owner gives one (≥ 0), otherwise the view's own loop,
// which runs while `isAnimating` (decided when the loop starts, as the external step is).
Item {
    id: root

    property real fillOpacity: 0.1
    property bool isAnimating: false
    property int externalStep: -1
    property bool showsSonaButton: true
    property bool dark: Theme.dark
    property color foreground: TutorialColors.label(dark)

    // Only the constructing values: nothing changes these.
    readonly property bool sonaButtonIsDisplayed: true
    readonly property bool trailingBottomCircleIsDisplayed: false

    readonly property int internalStep: loop.step
    readonly property int shownStep: externalStep >= 0 ? externalStep : internalStep
    readonly property real u: width / 24
    readonly property real c: (width - 3 * u) / 4
    readonly property real module_: 2 * c + u
    readonly property color faded: Qt.rgba(foreground.r, foreground.g, foreground.b, fillOpacity)

    implicitHeight: 2 * module_ + c + 2 * u
    height: implicitHeight

    TapCycle {
        id: loop
        objectName: "pressLoop"
        running: root.isAnimating
        suppressed: root.externalStep >= 0
    }

    Column {
        width: root.width
        spacing: root.u

        Row {
            spacing: root.u
            Rectangle {
                objectName: "connectivityModule"
                width: root.module_; height: width; radius: root.width / 12; color: root.faded
                Column {
                    id: connectivity
                    x: root.u; y: root.u
                    spacing: root.u
                    readonly property real d: root.c - root.u
                    Row {
                        spacing: root.u
                        Rectangle { width: connectivity.d; height: width; radius: width / 2; color: root.faded }
                        Rectangle { width: connectivity.d; height: width; radius: width / 2; color: root.faded }
                    }
                    Row {
                        spacing: root.u
                        Rectangle { width: connectivity.d; height: width; radius: width / 2; color: root.faded }
                        Grid {
                            columns: 2
                            spacing: root.u / 2
                            Repeater {
                                model: 4
                                Rectangle {
                    readonly property real side: (root.c - 1.5 * root.u) / 2
                    width: side; height: side; radius: side / 2; color: root.faded
                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "mediaModule"
                width: root.module_; height: width; radius: root.width / 12; color: root.faded
                Rectangle { x: root.u; y: root.u; width: root.c - root.u; height: width; radius: root.width / 24; color: root.faded }
                Rectangle {
                    x: root.c + root.u + root.width / 12 * 0.3
                    y: root.u + (root.c - root.u) - width
                    width: (root.c - root.u) * 0.6; height: width; radius: width / 2; color: root.faded
                }
            }
        }

        Row {
            spacing: root.u
            Column {
                width: root.module_
                spacing: root.u
                Row {
                    spacing: root.u
                    Rectangle { width: root.c; height: width; radius: width / 2; color: root.faded }
                    Rectangle { width: root.c; height: width; radius: width / 2; color: root.faded }
                }
                Rectangle {
                    width: root.module_; height: root.c; radius: height / 2; color: root.faded
                    Rectangle { x: root.u; y: root.u; width: root.c - 2 * root.u; height: width; radius: width / 2; color: root.faded }
                }
            }
            Row {
                spacing: root.u
                Rectangle { objectName: "slider"; width: root.c; height: root.module_; radius: width / 2; color: root.faded }
                Rectangle { objectName: "slider"; width: root.c; height: root.module_; radius: width / 2; color: root.faded }
            }
        }

        Row {
            objectName: "bottomRow"
            spacing: root.u
            Rectangle { objectName: "roundButton"; width: root.c; height: width; radius: width / 2; color: root.faded }

            Item {
                objectName: "sonaPill"
                visible: root.showsSonaButton
                width: root.module_
                height: root.c

                Rectangle {
                    objectName: "sonaPillCapsule"
                    anchors.fill: parent
                    radius: height / 2
                    color: root.foreground
                    opacity: root.shownStep === MockTapIndicator.Touch ? 2 * root.fillOpacity : root.fillOpacity
                    Behavior on opacity { enabled: Motion.animated; StepAnimation { kind: Motion.tapSpring } }
                }
                Row {
                    objectName: "sonaPillLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    x: root.u / 2
                    spacing: root.width / 72
                    opacity: root.sonaButtonIsDisplayed ? 1 : 0
                    AppIcon { width: root.c - 2 * root.u; height: width; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Start\nSonavra")
                        font.pixelSize: Math.max(1, 0.15 * root.c)
                        maximumLineCount: 2
                        color: root.foreground
                    }
                }
                MockTapIndicator {
                    objectName: "sonaPillTap"
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 0.2 * root.c
                    anchors.verticalCenterOffset: 0.2 * root.c
                    step: root.shownStep
                    dark: root.dark
                }
            }
            Rectangle {
                objectName: "trailingCircle"
                visible: root.showsSonaButton
                width: root.c; height: width; radius: width / 2
                color: root.foreground
                opacity: root.trailingBottomCircleIsDisplayed ? root.fillOpacity : 0
            }
            Repeater {
                model: root.showsSonaButton ? 0 : 3
                Rectangle { objectName: "roundButton"; width: root.c; height: root.c; radius: root.c / 2; color: root.faded }
            }
        }
    }
}
