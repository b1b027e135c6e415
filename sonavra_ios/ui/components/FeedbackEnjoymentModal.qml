import QtQuick
import Sonavra.Components
import QtQuick.Layouts

// The enjoyment question with a sad and a happy face; each face runs its signal, then closes
// the card.
ColumnLayout {
    id: root

    signal sad()
    signal happy()

    spacing: 28

    Text {
        objectName: "enjoymentQuestion"
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: qsTr("Are you enjoying Sonavra?")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.body
        font.weight: Font.DemiBold
        color: Theme.labelPrimary
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            model: [
                { name: "sad", image: "faceSad", appearance: SonaButton.Danger },
                { name: "happy", image: "faceHappy", appearance: SonaButton.Primary }
            ]
            ModalButton {
                id: face
                required property var modelData
                objectName: modelData.name + "Face"
                appearance: modelData.appearance
                onTriggered: modelData.name === "sad" ? root.sad() : root.happy()
                contentItem: Item {
                    // The face overhangs the label by 4 on every side.
                    SymbolIcon {
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                        image: face.modelData.image
                        color: face.labelColor
                    }
                }
            }
        }
    }
}
