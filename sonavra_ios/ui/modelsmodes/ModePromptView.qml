import QtQuick
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes

// The custom instructions of one mode. Every change goes to the mode manager at once (the file
// follows half a second after the last one); Clear empties them after a confirmation. A mode
// the manager does not hold yet is added by the first change and handed to the keyboard.
HeaderScreen {
    id: root
    objectName: "modePromptView"

    property modeValue mode
    property int presentationContext: ModePresentationContext.Stack
    property bool clearConfirmationIsPresented: false
    property bool clearTapped: false
    readonly property string placeholder: qsTr("Convert the user message into pirate speak. Use words like \"Arr!\", \"Ahoy!\", and \"Yo-ho-ho!\".")
        + "\n\n" + qsTr("Replace normal words (you → ye, my → me, your → yer, for → fer).")
        + "\n\n" + qsTr("Randomly add pirate themes: treasure, grog, high seas, scallywags.")
        + "\n\n" + qsTr("Occasionally misspell words to create an authentic pirate dialect.")

    signal dismissed()

    function store(text) {
        if (text === mode.prompt)
            return
        const added = !ModeManager.hasMode(mode.key)
        mode.prompt = text
        ModeManager.saveMode(mode)
        if (added)
            ModeManager.publishModesToPortal()
    }
    function clearTappedAction() {
        clearTapped = !clearTapped
        editor.focus = false
        clearConfirmationIsPresented = true
    }

    title: qsTr("Custom Instructions")
    plain: presentationContext === ModePresentationContext.Sheet
    trailing: Component {
        HapticButton {
            objectName: "clearButton"
            visible: root.mode.prompt !== ""
            haptic: Haptics.Tap
            implicitHeight: 44
            contentItem: Text {
                text: qsTr("Clear")
                font.pixelSize: Theme.body
                color: Theme.labelSecondary
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.clearTappedAction()
        }
    }

    ModalHost {
        anchors.fill: parent
        isDisplayed: root.clearConfirmationIsPresented
        onDismissed: root.clearConfirmationIsPresented = false
        card: Component {
            AlertModal {
                objectName: "clearModal"
                symbol: "trash"
                title: qsTr("Clear Instructions?")
                message: qsTr("Your custom instructions will be permanently deleted.")
                ModalButton { objectName: "clearBackButton"; role: ModalButton.Back }
                ModalButton {
                    objectName: "confirmClearButton"
                    text: qsTr("Clear")
                    appearance: SonaButton.Danger
                    onTriggered: root.store("")
                }
            }
        }

        FocusableTextEditor {
            id: editor
            objectName: "promptEditor"
            anchors.fill: parent
            anchors.margins: 16
            text: root.mode.prompt
            placeholder: root.placeholder
            onTextEdited: text => root.store(text)
        }
    }

    HapticFeedback { haptic: Haptics.Tap; trigger: root.clearTapped }
}
