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
    color: palette.dark ? "#1C1C1E" : "#D1D3D9"

    readonly property bool dark: Qt.styleHints.colorScheme === Qt.Dark
    property QtObject palette: QtObject { property bool dark: window.dark }

    Column {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4

        Toolbar {
            width: parent.width
            manager: KeyboardController.toolbar
            dark: window.dark
        }

        KeyRows {
            width: parent.width
            dark: window.dark
        }
    }
}
