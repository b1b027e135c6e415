import QtQuick
import QtQuick.Layouts
import Sonavra.Components

// The offer to move a mode from the older cloud voice model to the current one. It knows no
// mode: "Update model" runs `accepted` once, then the card closes; "Not Now" only closes it.
ColumnLayout {
    id: root
    objectName: "n3VoiceUpdateModal"

    signal accepted()

    spacing: 28

    IntelligenceLogo {
        objectName: "n3Logo"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 42
        Layout.preferredWidth: 64
        Layout.preferredHeight: 64
        cornerRadius: 16
        providerId: "n3"
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        Text {
            objectName: "n3Title"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Update to N3-Voice")
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
            color: Theme.labelPrimary
        }
        Text {
            objectName: "n3Message"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Replace Vantor Legacy with N3-Voice. Your language, prompt, and other settings won't change.")
            font.pixelSize: Theme.body
            color: Theme.labelPrimary
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        ModalButton {
            objectName: "notNowButton"
            Layout.fillWidth: true
            text: qsTr("Not Now")
            appearance: SonaButton.Secondary
        }
        ModalButton {
            objectName: "updateModelButton"
            Layout.fillWidth: true
            text: qsTr("Update model")
            appearance: SonaButton.Primary
            onTriggered: root.accepted()
        }
    }
}
