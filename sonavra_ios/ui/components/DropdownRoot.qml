import QtQuick
import Sonavra.Components

// Put once at a screen's root: the layer above the whole screen in which open dropdown panels
// are drawn, with an invisible backdrop that closes them on a tap. Controls open a panel with
// a `Dropdown` (which finds this root by itself).
Item {
    id: root

    default property alias content: screen.data
    readonly property bool isDropdownRoot: true
    property var openDropdown: null
    property bool dismissTapped: false

    function present(dropdown) {
        openDropdown = dropdown
    }
    function withdraw(dropdown) {
        if (openDropdown === dropdown)
            openDropdown = null
    }

    Item {
        id: screen
        anchors.fill: parent
    }

    Item {
        id: layer
        objectName: "dropdownLayer"
        anchors.fill: parent
        z: 1000
        visible: root.openDropdown !== null

        MouseArea {
            objectName: "dropdownBackdrop"
            anchors.fill: parent
            onClicked: {
                root.dismissTapped = !root.dismissTapped
                if (root.openDropdown)
                    root.openDropdown.close()
            }
        }

        Loader {
            objectName: "dropdownPanel"
            anchors.fill: parent
            active: root.openDropdown !== null
            sourceComponent: root.openDropdown ? root.openDropdown.panel : null
            property rect anchorRect: root.openDropdown ? root.openDropdown.anchorRect : Qt.rect(0, 0, 0, 0)
        }
    }

    HapticFeedback {
        haptic: Haptics.Tap
        trigger: root.dismissTapped
    }
}
