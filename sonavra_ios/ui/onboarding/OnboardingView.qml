import QtQuick
import Sonavra.Components
import Sonavra.Onboarding
import Sonavra.State

// The first-run screen: the current page of the active flow under a header with Back, the
// section progress and Skip. Pages move the flow on themselves; the host restores the page last
// reached when it comes on screen.
Rectangle {
    id: root
    objectName: "onboardingView"

    readonly property int kind: OnboardingManager.flow.kind
    readonly property int page: OnboardingManager.flow.page
    readonly property bool isActionButton: kind === Onboarding.ActionButton
    readonly property bool onWelcome: page === 0
    readonly property bool onUsecase: page === 1
    readonly property bool onMicrophone: page === 2
    // The use-case choice and the microphone cannot be skipped; the learn section has no
    // section after it.
    readonly property bool skipShown: !onWelcome && !onUsecase && !onMicrophone && OnboardingManager.hasNextSection

    color: Theme.surfaceBase

    Component.onCompleted: {
        OnboardingManager.restoreSavedPage()
        KeyFeedback.switchOff()
    }

    Item {
        id: header
        objectName: "onboardingHeader"
        visible: !root.onWelcome
        x: 16
        y: 8
        width: parent.width - 32
        height: visible ? 44 : 0

        PageProgressBar {
            objectName: "progressBar"
            anchors.centerIn: parent
            width: parent.width - 2 * 56
            current: OnboardingManager.currentSectionIndex
            total: OnboardingManager.progressSectionCount
            subprogress: OnboardingManager.currentSectionProgress
        }

        HapticButton {
            objectName: "backButton"
            x: -4
            width: 44
            height: 44
            Accessible.name: qsTr("Back")
            contentItem: SymbolIcon {
                name: "chevron.left"
                color: Theme.labelSecondary
                pointSize: Theme.body
            }
            background: Item { }
            onClicked: OnboardingManager.goBack()
        }

        HapticButton {
            objectName: "skipButton"
            visible: root.skipShown
            anchors.right: parent.right
            height: 44
            contentItem: Text {
                text: qsTr("Skip")
                color: Theme.labelTertiary
                font.pixelSize: Theme.body
                verticalAlignment: Text.AlignVCenter
            }
            background: Item { }
            onClicked: OnboardingManager.skipToNextSection()
        }
    }

    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.top: header.bottom
        anchors.topMargin: root.onWelcome ? 0 : 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Rebuilt on every move, so a page that comes back starts from its initial state.
        sourceComponent: root.pageComponent(root.kind, root.page)
    }

    function pageComponent(kind, page) {
        if (kind === Onboarding.ActionButton) {
            switch (page) {
            case Onboarding.AbWelcome: return welcome
            case Onboarding.AbSelectUsecase: return usecase
            case Onboarding.AbEnableMicrophone: return microphone
            case Onboarding.AbIntro: return abIntro
            case Onboarding.AbShortcutAdd: return shortcutAdd
            case Onboarding.AbShortcutSystemSettings: return abSystemSettings
            case Onboarding.AbShortcutSwipeList: return abSwipeList
            case Onboarding.AbShortcutSelectToggle: return selectToggle
            case Onboarding.AbIntroKeyboard: return introKeyboard
            case Onboarding.AbEnableKeyboard: return enableKeyboard
            case Onboarding.AbAlmostThere: return almostThere
            case Onboarding.AbLearn: return abLearn
            case Onboarding.AbLearnKeyboard: return learnKeyboardHardware
            case Onboarding.AbLearnLiveActivity: return learnLiveActivity
            }
            return welcome
        }
        switch (page) {
        case Onboarding.CcWelcome: return welcome
        case Onboarding.CcSelectUsecase: return usecase
        case Onboarding.CcEnableMicrophone: return microphone
        case Onboarding.CcIntro: return ccIntro
        case Onboarding.CcShortcutAdd: return shortcutAdd
        case Onboarding.CcShortcutEdit: return ccEdit
        case Onboarding.CcShortcutAddControl: return ccAddControl
        case Onboarding.CcShortcutPickShortcut: return ccPickShortcut
        case Onboarding.CcShortcutAssignShortcut: return ccAssignShortcut
        case Onboarding.CcShortcutSelectToggle: return selectToggle
        case Onboarding.CcIntroKeyboard: return introKeyboard
        case Onboarding.CcEnableKeyboard: return enableKeyboard
        case Onboarding.CcAlmostThere: return almostThere
        case Onboarding.CcLearn: return ccLearn
        case Onboarding.CcLearnKeyboard: return learnKeyboardKeyboard
        case Onboarding.CcLearnLiveActivity: return learnLiveActivity
        }
        return welcome
    }

    Component { id: welcome; WelcomePage { } }
    Component { id: usecase; SelectUsecasePage { } }
    Component { id: microphone; EnableMicrophonePage { } }
    Component { id: abIntro; IntroPage { actionButton: true } }
    Component { id: ccIntro; IntroPage { } }
    Component { id: shortcutAdd; ShortcutInstallPage { } }
    Component { id: abSystemSettings; CardPage { card: "ActionButtonSystemSettings"; title: qsTr("Open your desktop's keyboard shortcut settings") } }
    Component { id: abSwipeList; CardPage { card: "ActionButtonSwipeList" } }
    Component { id: selectToggle; CardPage { card: "ShortcutSelectToggle"; title: qsTr("Name it \"Toggle Sonavra\" and save it"); opensShortcutSettings: true } }
    Component { id: ccEdit; CardPage { card: "ControlCenterEdit"; title: qsTr("Open your desktop's keyboard shortcut settings") } }
    Component { id: ccAddControl; CardPage { card: "ControlCenterAddControl"; title: qsTr("Add a custom shortcut") } }
    Component { id: ccPickShortcut; CardPage { card: "ControlCenterPickShortcut"; title: qsTr("Paste the Sonavra command as the shortcut's command") } }
    Component { id: ccAssignShortcut; CardPage { card: "ControlCenterAssignShortcut"; title: qsTr("Press the keys you want for it") } }
    Component { id: introKeyboard; IntroKeyboardPage { } }
    Component { id: enableKeyboard; EnableKeyboardPage { } }
    Component { id: almostThere; AlmostTherePage { } }
    Component { id: abLearn; CardPage { card: "ActionButtonLearn"; gatedByCard: true } }
    Component { id: ccLearn; CardPage { card: "ControlCenterLearn"; gatedByCard: true } }
    Component { id: learnKeyboardHardware; CardPage { card: "KeyboardLearn"; keyboardStartsOnHardware: true; gatedByCard: true } }
    Component { id: learnKeyboardKeyboard; CardPage { card: "KeyboardLearn"; gatedByCard: true } }
    Component { id: learnLiveActivity; CardPage { card: "LiveActivityLearn"; gatedByCard: true; finishes: true; label: qsTr("Awesome!") } }
}
