import QtQuick
import QtQuick.Layouts
import Sonavra.Components

// The keyboard program: how to add its input method to the desktop.
Item {
    id: root

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Item { Layout.fillHeight: true }
        Text {
            objectName: "keyboardTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: qsTr("Add the Sonavra keyboard")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelPrimary
            font.pixelSize: Theme.largeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "keyboardSubtitle"
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            text: qsTr("Add the Sonavra input method in your desktop's input settings to dictate into any app")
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
