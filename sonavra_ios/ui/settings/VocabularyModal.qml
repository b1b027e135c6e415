import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State

// The card that adds a word, turns a new word into a replacement, or edits or deletes one
// existing word or replacement. Every write goes straight to the settings manager.
ColumnLayout {
    id: root
    objectName: "vocabularyModal"

    enum Step { Word, Replacement }

    // The item opened: {itemId, kind, word, original, with}; a new item is a word seed.
    property var item: ({ itemId: "vocab-", kind: VocabularyItemKind.Vocabulary, word: "" })
    property string word: item.kind === VocabularyItemKind.Replacement ? item.original : item.word
    property string replacementText: item.kind === VocabularyItemKind.Replacement ? item.with : ""
    property int step: item.kind === VocabularyItemKind.Replacement ? VocabularyModal.Replacement : VocabularyModal.Word
    property bool isNew: false
    property bool hasDelete: false

    signal created(string itemId)
    signal deleteRequested()
    signal closeRequested()

    readonly property bool isReplacementItem: item.kind === VocabularyItemKind.Replacement
    readonly property string title: step === VocabularyModal.Replacement
        ? (isNew ? qsTr("New replacement") : qsTr("Edit replacement"))
        : (isNew ? qsTr("New word") : qsTr("Edit vocabulary"))
    readonly property string saveTitle: step === VocabularyModal.Replacement
        ? (isNew ? qsTr("Add replacement") : qsTr("Save replacement"))
        : (isNew ? qsTr("Add word") : qsTr("Save word"))
    // Text of spaces only would store nothing (a word) or rewrite every space (a replacement).
    readonly property bool wordIsBlank: word !== "" && word.trim() === ""
    readonly property bool isUnchanged: isReplacementItem
        ? word === item.original && replacementText === item.with
        : word === item.word
    readonly property bool isSaveDisabled: word === "" || wordIsBlank
        || (step === VocabularyModal.Replacement && replacementText === "")
        || (!isNew && isUnchanged)

    function saveItem() {
        if (isReplacementItem) {
            SettingsManager.saveReplacement(item.itemId, word, replacementText)
            return item.itemId
        }
        if (step === VocabularyModal.Word) {
            if (!isNew)
                SettingsManager.removeVocabularyWord(item.word)
            SettingsManager.addVocabularyWord(word)
            return "vocab-" + word.trim()
        }
        return SettingsManager.saveReplacement("", word, replacementText)
    }

    function addItem() {
        const id = saveItem()
        if (isNew)
            created(id)
        word = ""
        replacementText = ""
        wordField.editor.forceActiveFocus()
    }

    function existsInSettings() {
        const items = SettingsManager.vocabularyItems
        for (let i = 0; i < items.count; ++i) {
            if (items.data(items.index(i, 0), VocabularyModel.IdRole) === item.itemId)
                return true
        }
        return false
    }

    onStepChanged: (step === VocabularyModal.Replacement ? replacementField : wordField).editor.forceActiveFocus()
    Component.onCompleted: {
        isNew = !existsInSettings()
        wordField.editor.forceActiveFocus()
    }

    spacing: 16

    Item {
        Layout.fillWidth: true
        implicitHeight: 44
        Text {
            objectName: "modalTitle"
            anchors.centerIn: parent
            text: root.title
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
            color: Theme.labelPrimary
        }
        RoundButton44 {
            objectName: "closeButton"
            anchors.left: parent.left
            symbol: "xmark"
            symbolColor: Theme.labelSecondary
            haptic: Haptics.Tap
            onClicked: root.closeRequested()
        }
        RoundButton44 {
            objectName: "deleteButton"
            anchors.right: parent.right
            visible: root.hasDelete && !root.isNew
            symbol: "trash"
            symbolColor: Theme.accentRed
            haptic: Haptics.Destructive
            onClicked: root.deleteRequested()
        }
    }

    FocusableTextField {
        id: wordField
        objectName: "wordField"
        Layout.fillWidth: true
        placeholder: qsTr("Enter word or phrase")
        text: root.word
        onTextEdited: text => root.word = text
        onSubmitted: root.closeRequested()
    }

    FocusableTextField {
        id: replacementField
        objectName: "replacementField"
        Layout.fillWidth: true
        visible: root.step === VocabularyModal.Replacement
        placeholder: qsTr("Enter replacement text")
        vertical: true
        lineLimit: 5
        reservesSpace: true
        text: root.replacementText
        onTextEdited: text => root.replacementText = text
        onSubmitted: root.closeRequested()
    }

    Text {
        objectName: "blankWordMessage"
        visible: root.wordIsBlank
        Layout.fillWidth: true
        text: qsTr("A word or phrase needs more than spaces.")
        font.pixelSize: Theme.footnote
        color: Theme.accentRed
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    RowLayout {
        visible: root.isNew
        spacing: 8
        Layout.fillWidth: true
        SonaButton {
            objectName: "stepButton"
            Layout.fillWidth: true
            appearance: SonaButton.Secondary
            text: root.step === VocabularyModal.Replacement ? qsTr("Back") : qsTr("Replace with…")
            enabled: root.step === VocabularyModal.Replacement || root.word !== ""
            onClicked: root.step = root.step === VocabularyModal.Replacement ? VocabularyModal.Word : VocabularyModal.Replacement
        }
        SonaButton {
            objectName: "addButton"
            Layout.fillWidth: true
            text: root.saveTitle
            enabled: !root.isSaveDisabled
            onClicked: root.addItem()
        }
    }

    ModalButton {
        objectName: "saveButton"
        visible: !root.isNew
        Layout.fillWidth: true
        text: root.saveTitle
        enabled: !root.isSaveDisabled
        onTriggered: root.saveItem()
    }
}
