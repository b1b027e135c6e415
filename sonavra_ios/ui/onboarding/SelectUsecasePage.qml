import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State

// "What will you use Sonavra for?": the ticked kinds become the user's starter modes. A kind
// that already has a mode is selected rather than created again, so going back and continuing
// again adds nothing twice; the voice mode is removed before the new modes are stored so that
// no pending write of theirs is dropped.
Item {
    id: root

    property var selected: [false, false, false, false]
    property bool isSaving: false
    readonly property var kinds: [ModeType.Voice, ModeType.Message, ModeType.Email, ModeType.Note]
    readonly property var titles: [qsTr("Voice"), qsTr("Message"), qsTr("Mail"), qsTr("Note")]
    readonly property var descriptions: [
        qsTr("Directly transcribe your voice, no AI post processing."),
        qsTr("Correct any grammar issues, awkward wording or punctuation mistakes."),
        qsTr("Turn into typical email format, include a greeting, sign off, and highlight key information."),
        qsTr("Restructure the text for note-taking, emphasizing key points, ideas, or action items.")
    ]
    readonly property var symbols: ["person.wave.2.fill", "message.fill", "envelope.fill", "text.document.fill"]
    readonly property bool canContinue: !isSaving && selected.indexOf(true) >= 0

    // The stored modes, read row by row: [key, type].
    Repeater {
        id: stored
        model: ModeManager.modes
        delegate: Item {
            required property string key
            required property int type
            visible: false
        }
    }

    function firstKeyOfType(type) {
        for (let i = 0; i < stored.count; ++i) {
            const row = stored.itemAt(i)
            if (row && row["type"] === type)
                return row["key"]
        }
        return ""
    }

    function toggle(index) {
        let next = selected.slice()
        next[index] = !next[index]
        selected = next
    }

    function save() {
        if (isSaving)
            return
        isSaving = true
        for (let i = 1; i < kinds.length; ++i) {
            if (!selected[i])
                continue
            let key = firstKeyOfType(kinds[i])
            if (key.length === 0) {
                const mode = ModeManager.createMode(kinds[i])
                ModeManager.saveMode(mode)
                key = mode.key
            }
            ModeManager.selectMode(key)
        }
        // Only after the new modes are in: removing the last mode would bring a voice mode back.
        if (!selected[0]) {
            const voiceKey = firstKeyOfType(ModeType.Voice)
            if (voiceKey.length > 0)
                ModeManager.deleteMode(voiceKey)
        }
        ModeManager.publishModesToPortal()
        OnboardingManager.advancePage()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 24

        Text {
            objectName: "usecaseTitle"
            Layout.fillWidth: true
            text: qsTr("What will you use Sonavra for?")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelPrimary
            font.pixelSize: Theme.title
            font.weight: Font.DemiBold
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: 4
                delegate: HapticButton {
                    id: card
                    required property int index
                    readonly property bool isSelected: root.selected[index]
                    objectName: "usecaseCard" + index
                    haptic: Haptics.Select
                    Layout.fillWidth: true
                    scale: isSelected ? 1.01 : 1.0
                    leftPadding: 24
                    rightPadding: 16
                    topPadding: 16
                    bottomPadding: 16
                    onClicked: root.toggle(index)
                    background: Rectangle {
                        radius: 26
                        color: card.isSelected ? Theme.accentBlue : Theme.surfaceCard
                    }
                    contentItem: RowLayout {
                        spacing: 24
                        SymbolIcon {
                            name: root.symbols[card.index]
                            color: card.isSelected ? Theme.pureWhite : Theme.labelTertiary
                            pointSize: 24
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                Layout.fillWidth: true
                                text: root.titles[card.index]
                                color: card.isSelected ? Theme.pureWhite : Theme.labelPrimary
                                font.pixelSize: Theme.body
                                font.weight: Font.DemiBold
                            }
                            Text {
                                Layout.fillWidth: true
                                text: root.descriptions[card.index]
                                wrapMode: Text.WordWrap
                                color: card.isSelected ? Qt.rgba(1, 1, 1, 0.7) : Theme.labelSecondary
                                font.pixelSize: Theme.subheadline
                            }
                        }
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        Unibutton {
            objectName: "continueButton"
            Layout.fillWidth: true
            label: qsTr("Continue")
            kind: Unibutton.Secondary
            enabled: root.canContinue
            hasAction: true
            onTriggered: root.save()
        }
    }
}
