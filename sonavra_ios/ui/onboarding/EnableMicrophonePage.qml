import QtQuick
import QtQuick.Layouts
import Sonavra.Components

// Microphone access: what the program needs the default input for.
Item {
    id: root

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Item { Layout.fillHeight: true }
        Text {
            objectName: "microphoneTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: qsTr("Allow Sonavra to use your microphone")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelPrimary
            font.pixelSize: Theme.largeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "microphoneSubtitle"
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            text: qsTr("We need access to your microphone to turn your voice into beautiful text")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelSecondary
            font.pixelSize: Theme.subheadline
        }
        Item { Layout.fillHeight: true }
        Unibutton {
            objectName: "pageButton"
            Layout.fillWidth: true
            label: qsTr("Next")
            kind: Unibutton.Primary
        }
    }
}
