import QtQuick
import Sonavra.Components
import Sonavra.History

// One recording in the history list: a rounded card with the start of its transcript and,
// while the list is in selection mode, a check mark. A tap opens the recording or toggles its
// selection; a long press asks for a copy.
Rectangle {
    id: card
    objectName: "historyCard"

    property string text: ""
    property bool isEditing: false
    property bool isSelected: false
    property bool isCopyHighlighted: false
    property string highlightQuery: ""
    property bool cardTapped: false

    signal activated()
    signal longPressed()
    // The keyboard's focus came to the card: the list brings it into view.
    signal keyFocused()

    implicitHeight: Math.max(56, row.implicitHeight + 32)
    radius: 16
    color: isCopyHighlighted ? Theme.fillSecondary : Theme.surfaceCard

    HapticFeedback { haptic: Haptics.Select; trigger: card.cardTapped }

    Row {
        id: row
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        Item {
            objectName: "cardCheckmark"
            readonly property bool isOn: card.isSelected
            anchors.verticalCenter: parent.verticalCenter
            visible: card.isEditing
            width: 24
            height: 24
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.color: Theme.labelTertiary
                border.width: 1.5
                visible: !card.isSelected
            }
            Checkmark {
                anchors.fill: parent
                visible: card.isSelected
            }
        }
        Text {
            objectName: "cardText"
            width: row.width - (card.isEditing ? 36 : 0)
            readonly property string preview: HistoryText.preview(card.text)
            // The preview is cut before it is searched, so the highlight never walks a long transcript.
            readonly property string highlighted: card.highlightQuery.length > 0
                ? TextHighlight.html(preview, card.highlightQuery, Qt.alpha(Theme.accentBlue, 0.2)) : ""
            // A take that produced no words still shows as one, not as a blank card.
            readonly property bool isBlank: preview.trim().length === 0
            textFormat: highlighted.length > 0 && !isBlank ? Text.RichText : Text.PlainText
            text: isBlank ? qsTr("No transcription available") : highlighted.length > 0 ? highlighted : preview
            color: isBlank ? Theme.labelSecondary : Theme.labelPrimary
            font.italic: isBlank
            font.pixelSize: Theme.body
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
        }
    }

    TapHandler {
        onTapped: {
            card.cardTapped = !card.cardTapped
            card.activated()
        }
        onLongPressed: card.longPressed()
        longPressThreshold: 0.5
    }
    KeyFocus {
        objectName: "historyCardKey"
        controlRadius: card.radius
        onActiveFocusChanged: if (activeFocus) card.keyFocused()
        onActivated: {
            card.cardTapped = !card.cardTapped
            card.activated()
        }
    }
}
