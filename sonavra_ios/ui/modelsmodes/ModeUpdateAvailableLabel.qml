import QtQuick
import Sonavra.Components

// The mode card's note that the mode still uses the older cloud voice model.
Rectangle {
    objectName: "updateAvailableLabel"
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 12
    radius: height / 2
    color: Theme.fillTertiary
    border.width: Theme.dark ? 1 : 0
    border.color: Theme.separatorLine

    Text {
        id: label
        anchors.centerIn: parent
        text: qsTr("Update available")
        font.pixelSize: 13 * Theme.fontScale
        color: Theme.labelPrimary
    }
}
