import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Tutorials

// Opens the shortcut section: the title over the phone mock-up, and "Setup" locked for one
// cycle of the demonstration.
Item {
    id: root

    property string title

    MockPhoneChassis {
        x: parent.width * 0.3
        y: parent.width * 0.45
        width: parent.width
        height: parent.width * 695 / 337
    }

    Text {
        objectName: "introTitle"
        anchors.top: parent.top
        anchors.topMargin: 40
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        text: root.title
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.labelPrimary
        font.pixelSize: Theme.largeTitle
        font.weight: Font.DemiBold
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: setup.height + 32
        color: Theme.dark ? "#000000" : "#F7F7F7"
        Unibutton {
            id: setup
            objectName: "setupButton"
            anchors.fill: parent
            anchors.margins: 16
            label: qsTr("Setup")
            kind: Unibutton.Secondary
            gate: 3750
        }
    }
}
