import QtQuick
import Sonavra.Components
import Sonavra.State

// The privacy notice: how audio and data are treated, and the link to the full policy. Shown
// in a modal card; the close button dismisses it and does nothing else.
Column {
    id: root

    // The policy page: "/privacy" on the maker's site, whose host is a setting.
    readonly property string policyUrl: "https://" + Preferences.stringValue("privacyPolicyHost", "sonavra.com") + "/privacy"

    spacing: 2

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    // The text with the first case-sensitive occurrence of each phrase wrapped in its tags; a
    // phrase that does not occur leaves the text as it is.
    function styled(text, marks) {
        let spans = []
        for (const mark of marks) {
            const at = text.indexOf(mark.phrase)
            if (at >= 0)
                spans.push({ at: at, end: at + mark.phrase.length, open: mark.open, close: mark.close })
        }
        spans.sort((a, b) => a.at - b.at)
        let out = ""
        let from = 0
        for (const span of spans) {
            if (span.at < from)
                continue
            out += escaped(text.slice(from, span.at)) + span.open + escaped(text.slice(span.at, span.end)) + span.close
            from = span.end
        }
        return out + escaped(text.slice(from))
    }

    function dismissModal() {
        for (let item = parent; item; item = item.parent) {
            if (item.modalScope === true) {
                item.dismissModal()
                return
            }
        }
    }

    Item {
        width: root.width
        height: 44 + 32
        HapticButton {
            objectName: "privacyDismissButton"
            x: 16
            y: 16
            width: 44
            height: 44
            Accessible.name: qsTr("Dismiss")
            background: Rectangle { radius: 22; color: Qt.rgba(1, 1, 1, 0.04) }
            contentItem: SymbolIcon {
                name: "xmark"
                color: Theme.labelSecondary
                pointSize: Theme.body
            }
            onClicked: root.dismissModal()
        }
    }

    Column {
        width: root.width
        spacing: 24

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            Rectangle {
                anchors.fill: parent
                radius: 40
                color: "transparent"
                border.width: 2
                border.color: Theme.accentBlue
            }
            SymbolIcon {
                anchors.centerIn: parent
                name: "person.crop.circle.fill"
                color: Theme.accentBlue
                pointSize: 42
            }
        }

        Text {
            objectName: "privacyHeading"
            width: parent.width
            text: qsTr("We value your privacy")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.labelPrimary
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
        }

        Column {
            objectName: "privacyStatements"
            width: parent.width
            spacing: 17

            component Statement: Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.labelSecondary
                font.pixelSize: Theme.body
            }

            Statement {
                text: qsTr("We don't collect or store your audio, transcripts, or personal information.")
                color: Theme.labelPrimary
            }
            Statement { text: qsTr("Offline models run entirely on your device. Your data stays local.") }
            Statement { text: qsTr("Online models use secure cloud processing, but your audio is never stored, saved, or linked to your identity.") }
            Statement {
                objectName: "privacyTraining"
                leftPadding: 25
                rightPadding: 25
                textFormat: Text.StyledText
                text: root.styled("We never use your data to train AI, not ours nor anyone else's.",
                                  [{ phrase: "We never use your data to train AI",
                                     open: "<font color=\"" + Theme.labelPrimary + "\">", close: "</font>" }])
            }
            Statement {
                objectName: "privacyStandards"
                leftPadding: 25
                rightPadding: 25
                textFormat: Text.StyledText
                text: root.styled("We comply with GDPR, CCPA, and other global privacy standards.",
                                  [{ phrase: "GDPR", open: "<u>", close: "</u>" }, { phrase: "CCPA", open: "<u>", close: "</u>" }])
            }
        }

        HapticButton {
            objectName: "privacyPolicyLink"
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 10
            bottomPadding: 10
            background: Item { }
            contentItem: Text {
                text: qsTr("Read our full Privacy Policy")
                color: Theme.accentBlue
                font.pixelSize: Theme.subheadline
            }
            onClicked: Qt.openUrlExternally(root.policyUrl)
        }
    }
}
