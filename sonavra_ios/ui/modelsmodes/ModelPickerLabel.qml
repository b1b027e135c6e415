import QtQuick
import Sonavra.Components

// The trailing content of the editor's language and model menus: an optional provider logo,
// the name, and the up-down chevron.
Row {
    id: root

    property var provider: null
    property bool isWhisperModel: false
    property int status: IntelligenceLogo.None
    property string text

    spacing: 6

    IntelligenceLogo {
        objectName: "pickerLogo"
        visible: root.provider !== null && root.provider !== undefined && root.provider.id !== undefined
        anchors.verticalCenter: parent.verticalCenter
        width: 19; height: 19
        cornerRadius: 5
        providerId: visible ? root.provider.id : "sonavra"
        isWhisperModel: root.isWhisperModel
        status: root.status
    }
    Text {
        objectName: "pickerText"
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.body
        minimumPixelSize: Theme.body * 0.8
        fontSizeMode: Text.HorizontalFit
        color: Theme.labelSecondary
    }
    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.up.chevron.down"
        pointSize: Theme.caption
        color: Theme.labelSecondary
    }
}
