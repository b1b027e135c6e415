import QtQuick
import Sonavra.Components

// A round check box: a white check on a blue disc when on, a faint blue ring when off. A tap
// flips it; it takes 17 by 17 in layout and answers taps over 27 by 27.
Item {
    id: root

    property bool isOn: false
    signal toggled(bool isOn)

    implicitWidth: 17
    implicitHeight: 17

    Item {
        id: hit
        anchors.centerIn: parent
        width: 27
        height: 27

        Rectangle {
            objectName: "checkmarkDisc"
            anchors.centerIn: parent
            width: Theme.body * 1.2
            height: width
            radius: width / 2
            color: root.isOn ? Theme.accentBlue : "transparent"
            border.width: root.isOn ? 0 : 1.5
            border.color: Qt.alpha(Theme.accentBlue, 0.2)
            SymbolIcon {
                visible: root.isOn
                anchors.centerIn: parent
                width: parent.width * 0.6
                height: width
                name: "checkmark"
                color: Theme.pureWhite
            }
        }

        function flip() {
            root.isOn = !root.isOn
            root.toggled(root.isOn)
        }
        TapHandler { onTapped: hit.flip() }
        KeyFocus {
            controlRadius: width / 2
            onActivated: hit.flip()
        }
    }

    HapticFeedback {
        haptic: Haptics.Select
        trigger: root.isOn
    }
}
