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
    // The menu row this label sits in: its title keeps its room, and the name shrinks, then is
    // cut short, in what is left instead of running under the title.
    readonly property var menuRow: parent && parent.parent ? parent.parent : null
    readonly property real room: menuRow && menuRow.title !== undefined ? menuRow.width - titleMetrics.advanceWidth - 16 : -1

    spacing: 6

    TextMetrics {
        id: titleMetrics
        text: root.menuRow && root.menuRow.title !== undefined ? root.menuRow.title : ""
        font.pixelSize: Theme.body
    }

    IntelligenceLogo {
        id: logo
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
        width: root.room < 0 ? implicitWidth
            : Math.max(0, Math.min(implicitWidth, root.room - (logo.visible ? logo.width + root.spacing : 0) - chevron.width - root.spacing))
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: Theme.body
        minimumPixelSize: Theme.body * 0.8
        fontSizeMode: Text.HorizontalFit
        color: Theme.labelSecondary
    }
    SymbolIcon {
        id: chevron
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.up.chevron.down"
        pointSize: Theme.caption
        color: Theme.labelSecondary
    }
}
