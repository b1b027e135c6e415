import QtQuick
import QtQuick.Window
import Sonavra.Keyboard

// The keyboard window: the toolbar above the keys. It never takes the focus from the field.
Window {
    id: window
    objectName: "keyboardWindow"
    title: qsTr("Sonavra Keyboard")
    width: 440
    height: 250
    // Qt 6.4 has no colour-scheme setting: a dark window palette means a dark desktop.
    readonly property bool dark: palette.window.hslLightness < 0.5
    color: theme.windowBackground

    KeyboardTheme {
        id: theme
        objectName: "keyboardTheme"
        dark: window.dark
    }

    Column {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4

        Toolbar {
            width: parent.width
            manager: KeyboardController.toolbar
            theme: theme
        }

        KeyRows {
            width: parent.width
            theme: theme
        }
    }
}
