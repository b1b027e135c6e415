import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Settings

// The developer sheet: seed the four test modes, download their on-device voice models, and
// reset every local datum of the program after a confirmation. Each row shows a check mark
// for a moment once its action is done.
ColumnLayout {
    id: root
    objectName: "settingsDebugView"

    property var debugCompletedActions: ({})
    property bool confirmingReset: false
    // How long a row's check mark stays (ms).
    property int markInterval: 2000

    function markDone(title) {
        const marks = Object.assign({}, debugCompletedActions)
        marks[title] = true
        debugCompletedActions = marks
        markTimer.createObject(root, { title: title })
    }

    spacing: 12

    Component {
        id: markTimer
        Timer {
            id: mark
            property string title
            interval: root.markInterval
            running: true
            onTriggered: {
                const marks = Object.assign({}, root.debugCompletedActions)
                delete marks[mark.title]
                root.debugCompletedActions = marks
                mark.destroy()
            }
        }
    }

    Repeater {
        model: [
            { title: "Seed Modes", name: "seedModesRow" },
            { title: "Download Seed Models", name: "downloadSeedModelsRow" },
            { title: "Reset", name: "resetRow" }
        ]
        HapticButton {
            id: actionRow
            required property var modelData
            objectName: modelData.name
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            topPadding: 12
            bottomPadding: 12
            contentItem: RowLayout {
                Text {
                    text: actionRow.modelData.title
                    font.pixelSize: Theme.body
                    color: actionRow.modelData.title === "Reset" ? Theme.accentRed : Theme.labelPrimary
                    Layout.fillWidth: true
                }
                SymbolIcon {
                    objectName: "doneMark"
                    name: "checkmark"
                    pointSize: Theme.body
                    color: Theme.accentBlue
                    visible: root.debugCompletedActions[actionRow.modelData.title] === true
                }
            }
            onClicked: {
                if (modelData.title === "Seed Modes") {
                    DeveloperTools.seedModes()
                    root.markDone(modelData.title)
                } else if (modelData.title === "Download Seed Models") {
                    DeveloperTools.downloadSeedModels()
                    root.markDone(modelData.title)
                } else {
                    root.confirmingReset = true
                }
            }
        }
    }

    // Erasing everything asks first: there is no way back.
    ColumnLayout {
        objectName: "resetConfirmation"
        visible: root.confirmingReset
        spacing: 12
        Layout.fillWidth: true
        Layout.margins: 16
        Text {
            text: qsTr("Erase all local data?")
            font.pixelSize: Theme.headline
            font.weight: Font.DemiBold
            color: Theme.labelPrimary
            Layout.fillWidth: true
        }
        Text {
            text: qsTr("Recordings, the history database, downloaded voice models, modes, preferences and every saved key are removed, and Sonavra quits.")
            wrapMode: Text.Wrap
            font.pixelSize: Theme.subheadline
            color: Theme.labelSecondary
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            SonaButton {
                objectName: "cancelReset"
                text: qsTr("Cancel")
                appearance: SonaButton.Secondary
                Layout.fillWidth: true
                onClicked: root.confirmingReset = false
            }
            SonaButton {
                objectName: "confirmReset"
                text: qsTr("Erase")
                appearance: SonaButton.Danger
                Layout.fillWidth: true
                onClicked: {
                    root.confirmingReset = false
                    DeveloperTools.resetAllData()
                }
            }
        }
    }
}
