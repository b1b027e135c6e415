import QtQuick
import QtQuick.Window
import Sonavra.Components
import Sonavra.State

// The one window. Until onboarding is complete its root is the onboarding screen, afterwards
// the home screen; the switch rebuilds the subtree.
Window {
    id: window

    width: 390
    height: 844
    visible: true
    title: AppController.displayName
    color: Theme.surfaceBase

    Loader {
        id: root
        objectName: "root"
        anchors.fill: parent
        // The keys go to the screen it shows.
        focus: true
        property string identity: OnboardingManager.hasCompletedOnboarding ? "Home" : "Onboarding"
        source: identity === "Home" ? "HomeRoot.qml" : "OnboardingRoot.qml"
    }
}
