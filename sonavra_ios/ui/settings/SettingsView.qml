import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Settings
import Sonavra.State

// The root of the settings area: three cards of rows that lead to the other settings screens,
// and the version line at the bottom.
HeaderScreen {
    id: root
    objectName: "settingsView"

    // "1.4 (120)"; without both parts there is no version line.
    property string shortVersion: Diagnostics.shortVersion()
    property string buildNumber: Diagnostics.buildNumber()
    // The ladybug that opens the developer sheet, in builds that offer it.
    property bool showsDeveloperButton: DeveloperTools.available
    property bool debugSheetIsPresented: false
    property bool diagnosticsIsPresented: false
    readonly property bool shortcutSettingsTapped: Preferences.revision, Preferences.boolValue("shortcutSettingsTapped", false)

    title: qsTr("Settings")
    trailing: root.showsDeveloperButton ? developerButton : null

    Component {
        id: developerButton
        HapticButton {
            objectName: "developerButton"
            implicitWidth: 44
            implicitHeight: 44
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "ladybug"
                    pointSize: Theme.title3
                    color: Theme.accentOrange
                }
            }
            onClicked: root.debugSheetIsPresented = true
        }
    }

    ModalHost {
        id: sheets
        anchors.fill: parent
        isDisplayed: root.diagnosticsIsPresented || root.debugSheetIsPresented
        cardAlignment: Qt.AlignBottom
        card: root.diagnosticsIsPresented ? diagnosticsCard : debugCard
        onDismissed: {
            root.diagnosticsIsPresented = false
            root.debugSheetIsPresented = false
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 16
            spacing: 12

            GroupedListContainer {
                Layout.fillWidth: true
                NavigationRow {
                    objectName: "statsRow"
                    label: qsTr("Stats")
                    onClicked: RouteManager.navigate(RouteKind.Stats)
                }
            }

            GroupedListContainer {
                Layout.fillWidth: true
                NavigationRow {
                    objectName: "vocabularyRow"
                    label: qsTr("Vocabulary")
                    onClicked: RouteManager.navigate(RouteKind.Vocabulary)
                }
                NavigationRow {
                    objectName: "modesRow"
                    label: qsTr("Modes")
                    onClicked: RouteManager.navigate(RouteKind.Modes)
                }
                NavigationRow {
                    objectName: "modelsRow"
                    label: qsTr("Models")
                    onClicked: RouteManager.navigateToModelLibrary()
                }
            }

            GroupedListContainer {
                Layout.fillWidth: true
                NavigationRow {
                    objectName: "keyboardRow"
                    label: qsTr("Keyboard")
                    onClicked: RouteManager.navigate(RouteKind.KeyboardSettings)
                }
                NavigationRow {
                    objectName: "configurationRow"
                    label: qsTr("Configuration")
                    onClicked: RouteManager.navigate(RouteKind.ConfigSettings)
                }
                NavigationRow {
                    objectName: "shortcutRow"
                    label: qsTr("Shortcut")
                    highlight: !root.shortcutSettingsTapped
                    onClicked: {
                        // Stored before the walkthrough opens, so the dot is gone on return.
                        Preferences.setBool("shortcutSettingsTapped", true)
                        RouteManager.navigate(RouteKind.ShortcutInstall)
                    }
                }
            }

            Item { Layout.fillHeight: true }

            Text {
                objectName: "versionLine"
                visible: root.shortVersion !== "" && root.buildNumber !== ""
                text: root.shortVersion + " (" + root.buildNumber + ")"
                font.pixelSize: Theme.caption
                color: Theme.labelTertiary
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                // A long press opens the diagnostics; it gives no feedback while held.
                MouseArea {
                    objectName: "versionPress"
                    anchors.fill: parent
                    pressAndHoldInterval: 500
                    onPressAndHold: root.diagnosticsIsPresented = true
                }
            }
        }
    }

    Component {
        id: diagnosticsCard
        DiagnosticsSheet {}
    }
    Component {
        id: debugCard
        SettingsDebugView {}
    }
}
