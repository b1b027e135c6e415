import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Settings
import Sonavra.State

// A ranked list of usage counts under a caption: every row it is given, in the given order,
// each with a badge, its name and a bar proportional to its count.
ColumnLayout {
    id: root

    property string title
    // A StatsUsageModel (roles name, count), read as it is.
    property var rows: null
    // "voiceModel", "languageModel" or "ranked": how each row's badge is drawn.
    property string style: "ranked"

    StatsUsageScale {
        id: usage
        rows: root.rows
        valueRole: "count"
        labelRole: "name"
        minimum: 1
    }
    property int revision: 0

    spacing: 8

    readonly property var allModels: ModelManager.models
    // The model list of the manager changes the badges on the next redraw.
    Connections {
        target: root.allModels
        function onModelReset() { ++root.revision }
        function onRowsInserted() { ++root.revision }
        function onRowsRemoved() { ++root.revision }
    }

    StatsSectionCaption { title: root.title }

    ContentCard {
        Layout.fillWidth: true
        topInset: 20; leftInset: 20; bottomInset: 20; rightInset: 20
        cornerRadius: 26

        Column {
            width: parent.width
            spacing: 0

            Repeater {
                model: root.rows
                ColumnLayout {
                    id: entry
                    required property string name
                    required property int count
                    required property int index
                    readonly property var badge: root.revision, root.style === "ranked"
                        ? ({ found: false })
                        : StatsFormat.modelBadge(name, root.style === "voiceModel")
                    objectName: "usageRow"
                    spacing: 0
                    width: parent ? parent.width : 0

                    RowLayout {
                        spacing: 12
                        Layout.fillWidth: true

                        Item {
                            Layout.preferredWidth: 36
                            Layout.preferredHeight: 36
                            Rectangle {
                                anchors.fill: parent
                                visible: !entry.badge.found
                                radius: 9
                                color: Theme.fillSecondary
                            }
                            Text {
                                objectName: "rankBadge"
                                anchors.centerIn: parent
                                visible: root.style === "ranked"
                                text: String(entry.index + 1)
                                font.pixelSize: Theme.headline
                                font.weight: Font.Medium
                                color: Theme.labelSecondary
                            }
                            SymbolIcon {
                                objectName: "symbolBadge"
                                anchors.centerIn: parent
                                visible: root.style !== "ranked" && !entry.badge.found
                                name: "cpu"
                                pointSize: 18
                                color: Theme.labelSecondaryVivid
                            }
                            Loader {
                                anchors.fill: parent
                                active: entry.badge.found === true
                                sourceComponent: IntelligenceLogo {
                                    objectName: "logoBadge"
                                    providerId: entry.badge.providerId
                                    providerName: entry.badge.providerName
                                    providerHost: entry.badge.providerHost
                                    plainScheme: entry.badge.plainScheme
                                    isWhisperModel: entry.badge.isWhisperModel
                                    cornerRadius: 9
                                }
                            }
                        }
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Text {
                                objectName: "usageName"
                                text: entry.name
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.body
                                color: Theme.labelPrimary
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            StatsUsageBar {
                                ratio: entry.count / usage.largest
                                label: StatsFormat.timesLabel(entry.count)
                                labelGutter: 72
                                Layout.fillWidth: true
                            }
                        }
                    }
                    StatsRowDivider {
                        visible: entry.index < usage.count - 1
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                    }
                }
            }
        }
    }
}
