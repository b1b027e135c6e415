import QtQuick
import QtQuick.Controls.Basic as Basic
import Sonavra.Components
import Sonavra.History

// The metadata of one recording as label-value rows, with the button that asks for an issue
// report. It only reads: the report itself is the detail screen's.
Item {
    id: sheet
    objectName: "recordingInfoSheet"

    property var recording
    property bool isUploadingReport: false
    signal reportIssue()

    readonly property var rows: {
        const r = recording
        if (!r)
            return []
        const optional = value => value && value.length > 0 ? value : null
        const list = [
            { key: "date", label: qsTr("Date"), value: HistoryText.mediumDateTime(r.datetime) },
            { key: "mode", label: qsTr("Mode"), value: optional(r.modeName) },
            { key: "voiceModel", label: qsTr("Voice Model"), value: optional(r.voiceModelName) },
        ]
        if (r.languageModelName.length > 0)
            list.push({ key: "llm", label: qsTr("LLM"), value: r.languageModelName })
        if (r.duration >= 1)
            list.push({ key: "duration", label: qsTr("Duration"), value: HistoryText.formatMilliseconds(r.duration) })
        if (r.processingTimeVoiceModel >= 1)
            list.push({ key: "voiceTime", label: qsTr("Processing Time (Voice)"), value: HistoryText.formatMilliseconds(r.processingTimeVoiceModel) })
        if (r.processingTimeLanguageModel >= 1)
            list.push({ key: "llmTime", label: qsTr("Processing Time (LLM)"), value: HistoryText.formatMilliseconds(r.processingTimeLanguageModel) })
        list.push({ key: "language", label: qsTr("Language"), value: optional(r.languageSelected) })
        // Never "Unknown": the device is always stored, an empty name shows as empty.
        list.push({ key: "inputDevice", label: qsTr("Input Device"), value: r.recordingDevice })
        list.push({ key: "appVersion", label: qsTr("App Version"), value: optional(r.appVersion) })
        return list
    }

    Column {
        id: column
        anchors { fill: parent; topMargin: 24; leftMargin: 24; rightMargin: 24 }
        readonly property real rowHeight: Math.max(32, (height - reportButton.height - 16) / Math.max(1, sheet.rows.length))

        Repeater {
            model: sheet.rows
            Item {
                required property var modelData
                objectName: "infoRow_" + modelData.key
                readonly property string label: modelData.label
                readonly property bool known: modelData.value !== null
                readonly property string value: known ? modelData.value : qsTr("Unknown")
                width: column.width
                height: column.rowHeight
                Text {
                    id: labelText
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    text: parent.label
                    color: Theme.labelSecondary
                    font.pixelSize: Theme.body
                }
                Text {
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter; left: labelText.right; leftMargin: 12 }
                    horizontalAlignment: Text.AlignRight
                    text: parent.value
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: parent.known ? Theme.labelPrimary : Theme.labelSecondary
                    font.pixelSize: Theme.body
                }
            }
        }

        Item { width: 1; height: 16 }

        SonaButton {
            id: reportButton
            objectName: "reportIssueButton"
            width: column.width
            appearance: SonaButton.Secondary
            layout: SonaButton.FullWidth
            enabled: !sheet.isUploadingReport
            text: sheet.isUploadingReport ? qsTr("Uploading...") : qsTr("Report Issue")
            onClicked: sheet.reportIssue()
            Basic.BusyIndicator {
                anchors { verticalCenter: parent.verticalCenter; right: parent.horizontalCenter; rightMargin: 60 }
                visible: sheet.isUploadingReport
                running: visible
                scale: 0.8
                width: 24
                height: 24
            }
        }
    }
}
