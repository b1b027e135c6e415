import QtQuick
import Sonavra.Components

// The upper-case caption above a statistics card.
Text {
    property string title
    objectName: "statsCaption"
    text: qsTr(title).toUpperCase()
    font.pixelSize: Theme.caption
    color: Theme.labelSecondary
    leftPadding: 20
    topPadding: 8
    elide: Text.ElideRight
}
