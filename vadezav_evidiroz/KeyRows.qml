import QtQuick
import Sonavra.Keyboard

// The letter keys of the current layout, with shift, space, delete and return.
Column {
    id: keys
    required property KeyboardTheme theme
    spacing: 6
    readonly property real keyHeight: 38

    component Key: Rectangle {
        id: k
        property string label
        signal activated()
        width: 36
        height: keys.keyHeight
        radius: 5
        color: keys.theme.keyFill
        Text {
            anchors.centerIn: parent
            text: k.label
            color: keys.theme.labelPrimary
            font.pixelSize: 18
        }
        MouseArea { anchors.fill: parent; onClicked: k.activated() }
    }

    Repeater {
        model: KeyboardController.letterRows
        Row {
            id: letters
            required property var modelData
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Repeater {
                model: letters.modelData
                Key {
                    required property string modelData
                    label: KeyboardController.upperCase ? modelData.toUpperCase() : modelData
                    onActivated: KeyboardController.typeKey(modelData)
                }
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        Key { width: 60; label: "⇧"; onActivated: KeyboardController.toggleShift() }
        Key { width: 200; label: qsTr("space"); onActivated: KeyboardController.typeKey(" ") }
        Key { width: 60; label: "⌫"; onActivated: KeyboardController.deleteBackward() }
        Key { width: 60; label: "⏎"; onActivated: KeyboardController.typeKey("\n") }
    }
}
