import QtQuick
import Sonavra.Components
import Sonavra.Home

// The round gear at the end of the header row: a tap turns it by 45 degrees and calls
// `action` 0.1 s later.
HapticButton {
    id: button
    objectName: "settingsButton"

    property real rotationAngle: 0
    property bool isPressedLook: false

    signal triggered()

    haptic: Haptics.Action
    implicitWidth: 44
    implicitHeight: 44
    focusRadius: width / 2

    onClicked: {
        rotationAngle += 45
        isPressedLook = true
        bounce.restart()
        delayed.restart()
    }

    Timer {
        id: bounce
        interval: 100 * Theme.motion + 1
        onTriggered: button.isPressedLook = false
    }
    Timer {
        id: delayed
        interval: 100 * Theme.motion + 1
        onTriggered: button.triggered()
    }

    contentItem: Item {
        scale: button.isPressedLook ? 1.05 : 1
        Behavior on scale { NumberAnimation { duration: 100 * Theme.motion; easing.type: Easing.OutQuad } }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.fillTertiary
        }
        SymbolIcon {
            objectName: "settingsGear"
            anchors.centerIn: parent
            width: 22
            height: 22
            name: "gear"
            color: Theme.labelTertiary
            pointSize: 22
            rotation: button.rotationAngle
            opacity: button.enabled ? 1 : 0.5
            Behavior on rotation { NumberAnimation { duration: 100 * Theme.motion; easing.type: Easing.OutQuad } }
        }
    }
}
