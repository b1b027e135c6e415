import QtQuick
import Sonavra.Tutorials

// Search the control gallery for Shortcuts and pick its "Shortcut" control: the gallery, a
// tap on the search field, the results, a tap on the control; a 6 s pass. When stopped it
// keeps what it shows.
CardFrame {
    id: root

    enum Phase { Browsing, Results }

    property bool isAnimating: false

    // Player rows: 0 browsing, 1 field touched, 2 lifted, 3 results, 4 control touched, 5 lifted.
    readonly property int row: player.step
    readonly property int phase: row >= 3 ? TutorialCardControlCenterPickShortcut.Results : TutorialCardControlCenterPickShortcut.Browsing
    readonly property int tapStep: row === 1 || row === 4 ? MockTapIndicator.Touch : row === 2 || row === 5 ? MockTapIndicator.Lift : MockTapIndicator.Idle
    readonly property bool results: phase === TutorialCardControlCenterPickShortcut.Results
    readonly property color primary: TutorialColors.label(dark)
    readonly property color secondary: TutorialColors.secondaryLabel(dark)

    topInset: 120

    StepPlayer {
        id: player
        objectName: "pickLoop"
        running: root.isAnimating
        durations: [Motion.longDuration, Motion.mediumDuration, Motion.mediumDuration,
                    Motion.longDuration, Motion.mediumDuration, Motion.mediumDuration]
    }

    MockPhoneScreen {
        objectName: "phoneScreen"
        x: 16
        width: parent.width - 32
        height: parent.height
        showsCapsule: true
        surfaceOpacity: 0.05
        dark: root.dark

        Rectangle {
            objectName: "galleryPanel"
            y: 16
            width: parent.width
            height: parent.height - 16
            radius: 36
            color: TutorialColors.faded(root.primary, 0.05)

            Column {
                id: screenContent
                objectName: "pickContent"
                x: 16
                y: 16
                width: parent.width - 32
                readonly property real w: width
                readonly property real unit: w / 12
                readonly property real column: (w - 3 * w / 12) / 4
                spacing: unit

                Row {
                    objectName: "searchRow"
                    width: parent.width
                    spacing: screenContent.w / 24
                    Item {
                        objectName: "searchField"
                        width: parent.width - (cancel.visible ? cancel.width + parent.spacing : 0)
                        height: 0.75 * screenContent.column
                        Rectangle { anchors.fill: parent; radius: height / 2; color: TutorialColors.faded(root.primary, 0.1) }
                        Row {
                            objectName: "searchPlaceholder"
                            anchors.centerIn: parent
                            spacing: screenContent.w / 48
                            opacity: root.results ? 0 : 1
                            SymbolGlyph { width: 15; height: 15; anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; color: root.secondary }
                            Text { text: qsTr("Search Controls"); font.pixelSize: 15; color: root.secondary }
                        }
                        Row {
                            objectName: "searchQuery"
                            x: screenContent.w / 24
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: screenContent.w / 48
                            opacity: root.results ? 1 : 0
                            SymbolGlyph { width: 15; height: 15; anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; color: root.primary }
                            Text { text: qsTr("Shortcuts"); font.pixelSize: 15; color: root.primary }
                        }
                        MockTapIndicator {
                            objectName: "searchTap"
                            anchors.centerIn: parent
                            step: root.results ? MockTapIndicator.Idle : root.tapStep
                            dark: root.dark
                        }
                    }
                    Text {
                        id: cancel
                        objectName: "cancelText"
                        visible: root.results
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Cancel")
                        font.pixelSize: 15
                        color: root.secondary
                    }
                }

                MockControlCenterSearch {
                    objectName: "controlGallery"
                    visible: !root.results
                    width: parent.width
                    dark: root.dark
                    fillOpacity: 0.05
                    isAnimating: false
                    showsSearchBar: false
                }

                Column {
                    objectName: "searchResults"
                    visible: root.results
                    spacing: screenContent.w / 16
                    Row {
                        leftPadding: 8
                        spacing: 8
                        ShortcutsAppIcon { width: 28; height: 28 }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Shortcuts"); font.pixelSize: 15; color: root.primary }
                    }
                    Row {
                        spacing: 20
                        Column {
                            spacing: 8
                            Rectangle {
                                objectName: "shortcutControlTile"
                                width: tileRow.implicitWidth + 40
                                height: 56
                                radius: 28
                                color: TutorialColors.faded(root.primary, root.results && root.tapStep === MockTapIndicator.Touch ? 0.2 : 0.05)
                                Row {
                                    id: tileRow
                                    anchors.centerIn: parent
                                    spacing: 8
                                    SymbolGlyph { width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter; name: "square.stack.3d.up.fill"; color: root.primary }
                                    Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Shortcut    "); font.pixelSize: 12; color: root.primary }
                                }
                                MockTapIndicator {
                                    objectName: "tileTap"
                                    anchors.centerIn: parent
                                    step: root.results ? root.tapStep : MockTapIndicator.Idle
                                    dark: root.dark
                                }
                            }
                            Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("Shortcut"); font.pixelSize: 11; color: root.secondary }
                        }
                        Column {
                            spacing: 6
                            Rectangle {
                                width: 56
                                height: 56
                                radius: 28
                                color: TutorialColors.faded(root.primary, 0.05)
                                SymbolGlyph { anchors.centerIn: parent; width: 24; height: 24; name: "square.dashed"; color: root.primary }
                            }
                            Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("Open App"); font.pixelSize: 11; color: root.secondary }
                        }
                    }
                }
            }
        }
    }
}
