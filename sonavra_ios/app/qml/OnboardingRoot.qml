import QtQuick
import Sonavra.Onboarding

// The root screen until onboarding is complete.
OnboardingView {
    objectName: "Onboarding"
}
