import QtQuick
import Sonavra.Tutorials

// Control Center with its add button being tapped (entering edit mode).
CardFrame {
    id: root

    property bool isAnimating: false
    property bool showsSonaButton: false

    topInset: 120

    MockPhoneScreen {
        id: screen
        objectName: "phoneScreen"
        x: 16
        width: parent.width - 32
        height: parent.height
        showsCapsule: true
        surfaceOpacity: 0.05
        dark: root.dark
        MockControlCenter {
            objectName: "controlCenter"
            x: 16
            y: 16
            width: parent.width - 32
            dark: root.dark
            fillOpacity: 0.1
            isAnimating: root.isAnimating
            showsSonaButton: root.showsSonaButton
        }
    }
    Item {
        objectName: "addButton"
        x: screen.x + 4
        y: 0
        width: 24
        height: 24
        SymbolGlyph { anchors.fill: parent; name: "plus"; color: TutorialColors.blue(root.dark) }
        MockTapIndicator {
            objectName: "addTap"
            anchors.centerIn: parent
            step: MockTapIndicator.Touch
            isAnimating: root.isAnimating
            dark: root.dark
        }
    }
}
