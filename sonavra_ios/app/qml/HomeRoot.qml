import QtQuick
import Sonavra.Home

// The root screen once onboarding is complete.
HomeView {
    objectName: "Home"
}
