import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Onboarding
import Sonavra.Tutorials

// The walkthrough the settings' "Shortcut" row opens: how the toggle shortcut is bound, then the
// ways of dictating, as tutorial cards swiped through above the page progress. Action-button
// phones get their own series; the series is fixed when the screen is made, and only the card
// on screen plays.
HeaderScreen {
    id: root
    objectName: "shortcutInstallView"

    // Which series the screen shows; set once, by whoever makes it.
    property bool actionButton: false
    // The card shown, as its position in the series; follows the swipes and moves the pages.
    property int step: 0

    readonly property var steps: actionButton
        ? ["addShortcut", "systemSettings", "swipeList", "selectToggle", "learnActionButton", "learnKeyboard",
           "learnLiveActivity"]
        : ["addShortcut", "editControls", "addControl", "pickShortcut", "assignShortcut", "selectToggle",
           "learnControlCenter", "learnKeyboard", "learnLiveActivity"]
    readonly property string currentStep: steps[step] ?? ""

    title: qsTr("Shortcut")

    function cardFor(name) {
        switch (name) {
        case "addShortcut": return addShortcut
        case "systemSettings": return systemSettings
        case "swipeList": return swipeList
        case "selectToggle": return selectToggle
        case "learnActionButton": return learnActionButton
        case "editControls": return editControls
        case "addControl": return addControl
        case "pickShortcut": return pickShortcut
        case "assignShortcut": return assignShortcut
        case "learnControlCenter": return learnControlCenter
        case "learnKeyboard": return learnKeyboard
        case "learnLiveActivity": return learnLiveActivity
        }
        return null
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SwipeView {
            id: pages
            objectName: "shortcutPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: root.step
            onCurrentIndexChanged: root.step = currentIndex

            Repeater {
                model: root.steps

                Item {
                    id: page
                    required property int index
                    required property string modelData
                    readonly property bool shown: index === root.step
                    objectName: "shortcutPage"

                    Item {
                        anchors.fill: parent
                        anchors.margins: 16

                        CardFit {
                            Loader {
                                id: card
                                objectName: "shortcutCard"
                                anchors.fill: parent
                                sourceComponent: root.cardFor(page.modelData)
                                // The add-shortcut card stays still, even on screen.
                                onLoaded: {
                                    if (page.modelData !== "addShortcut")
                                        item.isAnimating = Qt.binding(() => page.shown)
                                }
                            }

                            Column {
                                objectName: "cardButtons"
                                visible: page.modelData === "addShortcut" || page.modelData === "selectToggle"
                                anchors.left: card.left
                                anchors.right: card.right
                                anchors.bottom: card.bottom
                                padding: 16
                                spacing: 12

                                ShortcutCommand {
                                    id: command
                                    visible: page.modelData === "addShortcut"
                                    width: parent.width - 2 * parent.padding
                                    // Set off from the card it lies on.
                                    color: Theme.surfaceBase
                                    fontSize: Theme.footnote
                                }
                                SonaButton {
                                    objectName: "cardButton"
                                    width: parent.width - 2 * parent.padding
                                    appearance: SonaButton.Primary
                                    layout: SonaButton.FullWidth
                                    text: page.modelData === "addShortcut" ? qsTr("Copy Command") : qsTr("Open Settings")
                                    // Neither moves the card on: the user swipes on when done.
                                    onClicked: {
                                        if (page.modelData === "addShortcut")
                                            command.copy()
                                        else
                                            DesktopSettings.open(DesktopSettings.Shortcuts)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        PageProgressBar {
            objectName: "progressBar"
            Layout.alignment: Qt.AlignHCenter
            current: root.step
            total: root.steps.length
        }
    }

    Component { id: addShortcut; TutorialCardShortcutAdd { title: qsTr("Bind a keyboard shortcut of your desktop to this command") } }
    Component { id: systemSettings; TutorialCardActionButtonSystemSettings { title: qsTr("Open your desktop's keyboard shortcut settings") } }
    Component { id: swipeList; TutorialCardActionButtonSwipeList { } }
    Component { id: selectToggle; TutorialCardShortcutSelectToggle { title: qsTr("Name it \"Toggle Sonavra\" and save it") } }
    Component { id: learnActionButton; TutorialCardActionButtonLearn { sampleText: qsTr("The quick brown fox jumped...") } }
    Component { id: editControls; TutorialCardControlCenterEdit { title: qsTr("Open your desktop's keyboard shortcut settings"); showsSonaButton: false } }
    Component { id: addControl; TutorialCardControlCenterAddControl { title: qsTr("Add a custom shortcut") } }
    Component { id: pickShortcut; TutorialCardControlCenterPickShortcut { title: qsTr("Paste the Sonavra command as the shortcut's command") } }
    Component { id: assignShortcut; TutorialCardControlCenterAssignShortcut { title: qsTr("Press the keys you want for it") } }
    Component { id: learnControlCenter; TutorialCardControlCenterLearn { sampleText: qsTr("The quick brown fox jumped...") } }
    Component {
        id: learnKeyboard
        TutorialCardKeyboardLearn {
            start: root.actionButton ? TutorialCardKeyboardLearn.Hardware : TutorialCardKeyboardLearn.Keyboard
        }
    }
    Component { id: learnLiveActivity; TutorialCardLiveActivityLearn { title: qsTr("When you're done, you can tap the power button to tear down the audio session") } }
}
