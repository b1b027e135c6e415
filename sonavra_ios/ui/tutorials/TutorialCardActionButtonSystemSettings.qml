import QtQuick
import Sonavra.Tutorials

// Find the Action Button entry in the Settings app; all motion is the Settings mock-up's own.
CardFrame {
    id: root

    property bool isAnimating: false

    topInset: 120

    MockPhoneScreen {
        objectName: "phoneScreen"
        x: 16
        width: parent.width - 32
        height: parent.height
        showsCapsule: true
        surfaceOpacity: 0.05
        dark: root.dark
        MockSettingsSystem {
            objectName: "settingsSystem"
            anchors.fill: parent
            isAnimating: root.isAnimating
            dark: root.dark
            backdrop: root.surface
        }
    }
}
