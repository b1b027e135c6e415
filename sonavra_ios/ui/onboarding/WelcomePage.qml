import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Foundation

// The greeting of both flows: title, one sentence and "Start", over the product mark turning
// once every five minutes in dark appearance (in light appearance it is there but unseen).
Item {
    id: root

    Item {
        id: logo
        objectName: "welcomeLogo"
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        scale: 1.5
        opacity: Theme.dark ? 1 : 0

        SonaTriangle {
            anchors.centerIn: parent
            width: parent.width * 0.9
            height: parent.height * 0.9
            color: Qt.rgba(1, 1, 1, 0.06)
        }
        SonaTriangle {
            anchors.centerIn: parent
            width: parent.width * 0.55
            height: parent.height * 0.55
            rotation: 180
            color: Qt.rgba(1, 1, 1, 0.04)
        }

        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 300000
            loops: Animation.Infinite
            direction: RotationAnimation.Clockwise
            // Screen tests switch motion off; the turn then stays at its start.
            running: Theme.motion > 0
        }
    }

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
