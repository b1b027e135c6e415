import QtQuick
import QtQuick.Window
import Sonavra.Components

// The one window. Until onboarding is complete its root is the onboarding screen, afterwards
// the home screen; the switch rebuilds the subtree.
Window {
    id: window
    required property QtObject onboarding
    required property QtObject controller

    width: 390
    height: 844
    visible: true
    title: Qt.application.displayName || Qt.application.name
    color: Theme.surfaceBase

    Loader {
        id: root
        objectName: "root"
        anchors.fill: parent
        property string identity: window.onboarding.hasCompletedOnboarding ? "Home" : "Onboarding"
        source: identity === "Home" ? "HomeRoot.qml" : "OnboardingRoot.qml"
        onLoaded: item.controller = window.controller
    }
}
