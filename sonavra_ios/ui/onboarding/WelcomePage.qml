import QtQuick
import QtQuick.Layouts
import Sonavra.Components

// The greeting of both flows: title, one sentence and "Start".
Item {
    id: root

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        Item { Layout.fillHeight: true }
        Text {
            objectName: "welcomeTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: qsTr("Let's set up Sonavra")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelPrimary
            font.pixelSize: Theme.largeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "welcomeSubtitle"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("We'll guide you through permissions and make sure the app works the way you want")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.labelSecondary
            font.pixelSize: Theme.subheadline
        }
        Item { Layout.fillHeight: true }
        Unibutton {
            objectName: "startButton"
            Layout.fillWidth: true
            label: qsTr("Start")
            kind: Unibutton.Primary
        }
    }
}
