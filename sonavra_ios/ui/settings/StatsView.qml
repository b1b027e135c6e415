import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Settings
import Sonavra.State

// How much the user dictated in the chosen period: the hero card, the words card with its
// chart, time and words compared, the most used modes and three top lists. The header menu
// resets the statistics after a confirmation.
HeaderScreen {
    id: root
    objectName: "statsView"

    property date time: new Date()
    property string statsLoadID: ""
    property bool resetStatsConfirmationIsPresented: false
    // Why the last load failed; shown while nothing has loaded yet.
    // The first load failed (its cause is in the log, not for the user's eyes).
    property bool loadFailed: false
    // Whether the load of the current key still runs.
    property bool loading: false
    property int modesRevision: 0

    readonly property var summary: StatsManager.summary
    readonly property var modeUsage: StatsManager.modeUsage
    readonly property var modes: ModeManager.modes
    readonly property var voiceModelUsage: StatsManager.voiceModelUsage
    readonly property var languageModelUsage: StatsManager.languageModelUsage
    readonly property var languageUsage: StatsManager.languageUsage
    readonly property real typingSeconds: StatsFormat.typingSeconds(summary.rawWords)
    readonly property string loadKey: ["week", "month", "allTime"][StatsManager.range] + "-" + statsLoadID
    readonly property bool forOrganization: OrganizationPolicy.inForce && OrganizationPolicy.organizationID !== ""
    StatsUsageScale {
        id: modeScale
        rows: root.modeUsage
        valueRole: "duration"
        labelRole: "mode"
        minimum: 0.001
    }

    title: qsTr("Stats")
    trailing: RoundButton44 {
        objectName: "statsMenuButton"
        symbol: "ellipsis"
        onClicked: optionsMenu.popup(this, 0, height)
        PullDownMenu {
            id: optionsMenu
            objectName: "statsMenu"
            Basic.MenuItem {
                objectName: "resetStatsItem"
                text: qsTr("Reset Stats")
                palette.windowText: Theme.accentRed
                onTriggered: root.resetStatsConfirmationIsPresented = true
            }
        }
    }

    function newLoadID() {
        return Math.random().toString(16).slice(2) + Date.now().toString(16)
    }
    function load() {
        const key = loadKey
        loading = true
        StatsManager.load().then(result => {
            if (key !== root.loadKey)
                return
            root.loadFailed = !result.ok
            root.loading = false
        })
    }
    function resetStats() {
        StatsManager.resetStats()
        statsLoadID = newLoadID()
    }

    Component.onCompleted: {
        if (statsLoadID === "")
            statsLoadID = newLoadID()
    }
    onLoadKeyChanged: if (statsLoadID !== "") load()
    Component.onDestruction: StatsManager.cancelLoad()

    Connections {
        target: root.modeUsage
        function onModelReset() { ++root.modesRevision }
        function onRowsInserted() { ++root.modesRevision }
        function onRowsRemoved() { ++root.modesRevision }
        function onDataChanged() { ++root.modesRevision }
    }
    Connections {
        target: root.modes
        function onModelReset() { ++root.modesRevision }
        function onRowsInserted() { ++root.modesRevision }
        function onRowsRemoved() { ++root.modesRevision }
        function onDataChanged() { ++root.modesRevision }
    }

    ModalHost {
        id: modalHost
        anchors.fill: parent
        isDisplayed: root.resetStatsConfirmationIsPresented
        onDismissed: root.resetStatsConfirmationIsPresented = false
        card: resetCard

        Flickable {
            id: scroller
            objectName: "statsScroll"
            anchors.fill: parent
            interactive: root.summary.recordingCount > 0
            contentHeight: Math.max(height, content.implicitHeight + 32)
            clip: true

            // A phone's column of cards, centred once the window is wider than that: the hero
            // card keeps its proportions and would otherwise grow taller than any screen.
            ColumnLayout {
                id: content
                y: 16
                width: Math.min(scroller.width - 32, 600)
                x: (scroller.width - width) / 2
                spacing: 16

                SegmentedRange {
                    Layout.fillWidth: true
                }

                EmptyStateComponent {
                    objectName: "statsLoadError"
                    visible: !StatsManager.hasLoaded && root.loadFailed
                    image: "faceSad"
                    title: qsTr("Couldn't load your stats")
                    Layout.fillWidth: true
                    Layout.topMargin: 80
                }

                EmptyStateComponent {
                    objectName: "statsEmpty"
                    visible: StatsManager.hasLoaded && root.summary.recordingCount === 0
                    image: "micDrop"
                    title: qsTr("No data available")
                    subtitle: !StatsManager.hasAnyRecordings ? qsTr("No recordings yet")
                        : StatsManager.range === StatsRange.Week ? qsTr("No recordings in the last 7 days")
                        : StatsManager.range === StatsRange.Month ? qsTr("No recordings in the last 30 days")
                        : qsTr("No recordings yet")
                    Layout.fillWidth: true
                    Layout.topMargin: 80
                }

                ColumnLayout {
                    objectName: "statsSections"
                    visible: StatsManager.hasLoaded && root.summary.recordingCount > 0
                    spacing: 16
                    Layout.fillWidth: true

                    StatsHeroCard {
                        summary: root.summary
                        mode: modeScale.count > 0 ? modeScale.firstLabel : ""
                        time: root.time
                        Layout.fillWidth: true
                        Layout.preferredHeight: width * 463 / 370
                    }

                    StatsCard {
                        objectName: "wordsCard"
                        ColumnLayout {
                            width: parent.width
                            spacing: 28
                            ColumnLayout {
                                spacing: 8
                                Layout.fillWidth: true
                                RowLayout {
                                    Layout.fillWidth: true
                                    StatsValueTitle {
                                        objectName: "wordsTotal"
                                        value: StatsFormat.integer(root.summary.rawWords)
                                        unit: root.summary.rawWords === 1 ? qsTr("word") : qsTr("words")
                                        Layout.fillWidth: true
                                        Layout.alignment: Qt.AlignBaseline
                                    }
                                    Text {
                                        objectName: "comparisonBadge"
                                        visible: StatsManager.hasWordsChangePercent
                                        text: StatsFormat.comparisonBadge(StatsManager.wordsChangePercent, StatsManager.range === StatsRange.Month)
                                        font.pixelSize: Theme.caption
                                        font.weight: Font.Medium
                                        color: Theme.labelSecondary
                                        maximumLineCount: 1
                                        Layout.alignment: Qt.AlignBaseline
                                    }
                                }
                                Text {
                                    objectName: "milestoneCaption"
                                    readonly property string message: StatsFormat.milestone(root.summary.rawWords, root.forOrganization)
                                    visible: message !== ""
                                    text: message
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: Theme.body
                                    color: Theme.labelSecondary
                                    Layout.fillWidth: true
                                }
                            }
                            StatsWordsChart {
                                id: chart
                                buckets: StatsManager.wordBuckets
                                averageWords: StatsManager.averageWords
                                range: StatsManager.range
                                component: StatsManager.bucketComponent
                                domainStart: StatsManager.chartStart
                                domainEnd: StatsManager.chartEnd
                                Layout.fillWidth: true
                                Layout.preferredHeight: 200
                            }
                        }
                    }

                    StatsCard {
                        id: timeSavedCard
                        objectName: "timeSavedCard"
                        visible: root.summary.totalDuration < root.typingSeconds
                        readonly property real m: Math.max(root.typingSeconds, root.summary.totalDuration) <= 1
                            ? 1 : Math.max(root.typingSeconds, root.summary.totalDuration)
                        StatsComparison {
                            width: parent.width
                            title: [qsTr("This week you saved %1"), qsTr("This month you saved %1"), qsTr("In total you saved %1")][StatsManager.range]
                                .arg(StatsFormat.savedTime(Math.max(0, root.typingSeconds - root.summary.totalDuration)))
                            first: ({ value: StatsFormat.rowDuration(root.typingSeconds), unit: qsTr("with normal typing"),
                                      ratio: root.typingSeconds / timeSavedCard.m, color: Theme.labelQuaternary })
                            second: ({ value: StatsFormat.rowDuration(root.summary.totalDuration), unit: qsTr("with Sonavra"),
                                       ratio: root.summary.totalDuration / timeSavedCard.m, color: Theme.accentBlue })
                        }
                    }

                    StatsCard {
                        id: wordsChangedCard
                        objectName: "wordsChangedCard"
                        visible: StatsFormat.showsWordsChanged(root.summary.rawWords, root.summary.llmWords)
                        readonly property real x2: Math.max(root.summary.rawWords, root.summary.llmWords) < 2
                            ? 1 : Math.max(root.summary.rawWords, root.summary.llmWords)
                        StatsComparison {
                            width: parent.width
                            title: StatsFormat.wordsChangedTitle(root.summary.rawWords, root.summary.llmWords)
                            first: ({ value: StatsFormat.integer(root.summary.rawWords), unit: qsTr("words spoken"),
                                      ratio: root.summary.rawWords / wordsChangedCard.x2, color: Theme.labelQuaternary })
                            second: ({ value: StatsFormat.integer(root.summary.llmWords), unit: qsTr("words written"),
                                       ratio: root.summary.llmWords / wordsChangedCard.x2, color: Theme.accentBlue })
                        }
                    }

                    ColumnLayout {
                        objectName: "topModes"
                        spacing: 8
                        Layout.fillWidth: true
                        StatsSectionCaption { title: QT_TR_NOOP("Top Modes") }
                        StatsCard {
                            Column {
                                width: parent.width
                                spacing: 0
                                Repeater {
                                    model: root.modeUsage
                                    ColumnLayout {
                                        id: modeRow
                                        required property string mode
                                        required property double duration
                                        required property int index
                                        readonly property string icon: root.modesRevision, StatsFormat.modeIcon(mode)
                                        objectName: "modeRow"
                                        spacing: 0
                                        width: parent ? parent.width : 0
                                        RowLayout {
                                            spacing: 16
                                            opacity: modeRow.icon === "" ? 0.4 : 1
                                            Layout.fillWidth: true
                                            Rectangle {
                                                radius: 9
                                                color: Theme.fillSecondary
                                                Layout.preferredWidth: 36
                                                Layout.preferredHeight: 36
                                                SymbolIcon {
                                                    objectName: "modeIcon"
                                                    anchors.centerIn: parent
                                                    name: modeRow.icon === "" ? "square.dashed" : modeRow.icon
                                                    pointSize: 18
                                                    color: Theme.labelSecondaryVivid
                                                }
                                            }
                                            ColumnLayout {
                                                spacing: 4
                                                Layout.fillWidth: true
                                                Text {
                                                    text: modeRow.mode
                                                    textFormat: Text.PlainText
                                                    font.pixelSize: Theme.body
                                                    color: Theme.labelPrimary
                                                    maximumLineCount: 1
                                                    elide: Text.ElideRight
                                                    Layout.fillWidth: true
                                                }
                                                StatsUsageBar {
                                                    ratio: modeRow.duration / modeScale.largest
                                                    label: StatsFormat.rowDuration(modeRow.duration)
                                                    labelGutter: 72
                                                    Layout.fillWidth: true
                                                }
                                            }
                                        }
                                        StatsRowDivider {
                                            visible: modeRow.index < modeScale.count - 1
                                            Layout.fillWidth: true
                                            Layout.topMargin: 12
                                            Layout.bottomMargin: 12
                                        }
                                    }
                                }
                            }
                        }
                    }

                    StatsUsageCard {
                        objectName: "topVoiceModels"
                        visible: root.voiceModelUsage.count > 0
                        title: QT_TR_NOOP("Top Voice Models")
                        rows: root.voiceModelUsage
                        style: "voiceModel"
                        Layout.fillWidth: true
                    }
                    StatsUsageCard {
                        objectName: "topLanguageModels"
                        visible: root.languageModelUsage.count > 0
                        title: QT_TR_NOOP("Top LLMs")
                        rows: root.languageModelUsage
                        style: "languageModel"
                        Layout.fillWidth: true
                    }
                    StatsUsageCard {
                        objectName: "topLanguages"
                        visible: root.languageUsage.count >= 2
                        title: QT_TR_NOOP("Top Languages")
                        rows: root.languageUsage
                        style: "ranked"
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    Component {
        id: resetCard
        AlertModal {
            objectName: "resetStatsAlert"
            symbol: "trash.fill"
            title: qsTr("Reset Stats?")
            message: qsTr("This will reset your stats without deleting recordings.")
            ModalButton {
                objectName: "cancelReset"
                role: ModalButton.Cancel
                text: qsTr("Cancel")
            }
            ModalButton {
                objectName: "confirmReset"
                text: qsTr("Reset")
                appearance: SonaButton.Danger
                onTriggered: root.resetStats()
            }
        }
    }
}
