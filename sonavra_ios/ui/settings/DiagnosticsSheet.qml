import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Settings

// Facts about this installation as label and value pairs, and a button that copies them as
// text. The device identifier is shown but never copied; nothing here changes anything.
ColumnLayout {
    id: root
    objectName: "diagnosticsSheet"

    property var entries: Diagnostics.makeEntries()
    property bool copied: false
    property string copiedText: ""
    // How long the button shows that the copy happened (ms).
    property int copiedInterval: 2000

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    // The value with the active name in bold.
    function richValue(entry) {
        if (entry.highlighted === "")
            return escaped(entry.value)
        return entry.value.split(", ").map(name => name === entry.highlighted
            ? "<b>" + escaped(name) + "</b>" : escaped(name)).join(", ")
    }
    function copy() {
        entries = Diagnostics.makeEntries()
        copiedText = Diagnostics.copy()
        // A second copy within the interval does not extend it.
        if (!copied) {
            copied = true
            copiedTimer.restart()
        }
    }

    spacing: 20

    // The device identifier comes from the keyring once it answers.
    Connections {
        target: Diagnostics
        function onEntriesChanged() { root.entries = Diagnostics.makeEntries() }
    }

    Timer {
        id: copiedTimer
        interval: root.copiedInterval
        onTriggered: root.copied = false
    }

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        Layout.topMargin: 14
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        Repeater {
            model: root.entries
            RowLayout {
                required property var modelData
                objectName: "diagnosticsRow"
                spacing: 16
                Layout.fillWidth: true
                Text {
                    objectName: "diagnosticsLabel"
                    text: parent.modelData.label
                    font.pixelSize: Theme.subheadline
                    color: Theme.labelSecondary
                    Layout.alignment: Qt.AlignTop
                }
                Text {
                    objectName: "diagnosticsValue"
                    text: root.richValue(parent.modelData)
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: Theme.subheadline
                    color: Theme.labelPrimary
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                }
            }
        }
    }

    SonaButton {
        objectName: "copyButton"
        appearance: SonaButton.Secondary
        layout: SonaButton.FullWidth
        symbol: root.copied ? "checkmark" : "doc.on.doc"
        text: qsTr("Copy")
        Accessible.name: root.copied ? qsTr("Copied") : qsTr("Copy")
        Layout.fillWidth: true
        Layout.topMargin: 8
        onClicked: root.copy()
    }
}
