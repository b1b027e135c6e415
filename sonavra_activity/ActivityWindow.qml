import QtQuick
import QtQuick.Window
import Sonavra.Activity

// A small frameless window kept above the others in a corner of the screen while a recording
// activity is shown; hidden otherwise.
Window {
    id: window

    required property ActivityPresence presence
    // Qt 6.4 has no colour-scheme setting: a dark window palette means a dark desktop.
    readonly property bool dark: palette.window.hslLightness < 0.5

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: view.implicitWidth
    height: view.implicitHeight
    x: Screen.width - width - 24
    y: 24
    visible: presence.state !== ActivityPresence.None
    title: "Sonavra"

    ActivityView {
        id: view
        anchors.fill: parent
        activityState: window.presence.state
        dark: window.dark
        onStopRequested: window.presence.stop()
        onOpenRequested: window.presence.openApp()
    }
}
