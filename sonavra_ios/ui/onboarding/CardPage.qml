import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Onboarding
import Sonavra.State
import Sonavra.Tutorials

// A page of one tutorial card, captioned with the page's title, above its button. A learn page
// gates its button by one pass of its card; the last page completes onboarding instead of
// advancing.
Item {
    id: root

    property string card
    property string title
    property string label: qsTr("Next")
    property bool gatedByCard: false
    property bool finishes: false
    property bool keyboardStartsOnHardware: false
    // The page sends the user to the desktop's keyboard settings first, where the shortcut is
    // bound; "Next" once they were asked to open.
    property bool opensShortcutSettings: false
    property bool hasOpenedSettings: false
    // One played pass of the learn card, in ms (0 for cards that are not learn cards).
    property int cardDuration: 0

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            CardFit {
                Loader {
                    id: cardLoader
                    objectName: "card"
                    anchors.fill: parent
                    // The page's text is the card's own caption, at its top-leading corner; learn
                    // cards that carry their caption keep it.
                    onLoaded: if (root.title.length > 0) item.title = root.title
                    sourceComponent: {
                        switch (root.card) {
                        case "ActionButtonSystemSettings": return systemSettings
                        case "ActionButtonSwipeList": return swipeList
                        case "ShortcutSelectToggle": return selectToggle
                        case "ControlCenterEdit": return ccEdit
                        case "ControlCenterAddControl": return ccAddControl
                        case "ControlCenterPickShortcut": return ccPick
                        case "ControlCenterAssignShortcut": return ccAssign
                        case "ActionButtonLearn": return abLearn
                        case "ControlCenterLearn": return ccLearn
                        case "KeyboardLearn": return keyboardLearn
                        case "LiveActivityLearn": return liveActivityLearn
                        }
                        return null
                    }
                }
            }
        }

        Unibutton {
            objectName: "pageButton"
            Layout.fillWidth: true
            readonly property bool opensSettings: root.opensShortcutSettings && !root.hasOpenedSettings
            label: opensSettings ? qsTr("Open Settings") : root.label
            // The last page's button ends onboarding: the one primary action of the page.
            kind: opensSettings || root.finishes ? Unibutton.Primary : Unibutton.Secondary
            gate: root.gatedByCard && root.cardDuration > 0 ? root.cardDuration : -1
            hasAction: root.finishes || opensSettings
            onTriggered: {
                if (opensSettings) {
                    DesktopSettings.open(DesktopSettings.Shortcuts)
                    root.hasOpenedSettings = true
                } else {
                    OnboardingManager.completeOnboarding()
                }
            }
        }
    }

    Component { id: systemSettings; TutorialCardActionButtonSystemSettings { isAnimating: true } }
    Component { id: swipeList; TutorialCardActionButtonSwipeList { isAnimating: true } }
    Component { id: selectToggle; TutorialCardShortcutSelectToggle { isAnimating: true } }
    Component { id: ccEdit; TutorialCardControlCenterEdit { isAnimating: true } }
    Component { id: ccAddControl; TutorialCardControlCenterAddControl { isAnimating: true } }
    Component { id: ccPick; TutorialCardControlCenterPickShortcut { isAnimating: true } }
    Component { id: ccAssign; TutorialCardControlCenterAssignShortcut { isAnimating: true } }
    Component { id: abLearn; TutorialCardActionButtonLearn { isAnimating: true; sampleText: qsTr("The quick brown fox jumped..."); Component.onCompleted: root.cardDuration = totalDuration } }
    Component { id: ccLearn; TutorialCardControlCenterLearn { isAnimating: true; sampleText: qsTr("The quick brown fox jumped..."); Component.onCompleted: root.cardDuration = totalDuration } }
    Component {
        id: keyboardLearn
        TutorialCardKeyboardLearn {
            isAnimating: true
            Component.onCompleted: root.cardDuration = totalDuration
            start: root.keyboardStartsOnHardware ? TutorialCardKeyboardLearn.Hardware : TutorialCardKeyboardLearn.Keyboard
        }
    }
    Component {
        id: liveActivityLearn
        TutorialCardLiveActivityLearn {
            title: "When you're done, you can tap the power button to tear down the audio session"
            isAnimating: true
            Component.onCompleted: root.cardDuration = totalDuration
        }
    }
}
