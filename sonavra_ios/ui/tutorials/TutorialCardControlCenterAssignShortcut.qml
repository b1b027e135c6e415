import QtQuick
import Sonavra.Tutorials

// The Shortcut control's configuration sheet with its "Choose" button being tapped; three
// hidden parameter rows give the sheet a real sheet's height.
CardFrame {
    id: root

    property bool isAnimating: false

    readonly property color primary: TutorialColors.label(dark)

    topInset: 120

    component ParameterRow: Rectangle {
        id: row
        property bool shown: true
        width: sheet.width - 32
        height: 14 + 14 + 15
        radius: 12
        color: row.shown ? TutorialColors.faded(root.primary, 0.12) : "transparent"
        Text {
            visible: row.shown
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Shortcut")
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: root.primary
        }
        Text {
            id: choose
            objectName: row.shown ? "chooseText" : ""
            visible: row.shown
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Choose")
            font.pixelSize: 12
            font.weight: Font.Medium
            color: TutorialColors.blue(root.dark)
        }
        MockTapIndicator {
            objectName: row.shown ? "chooseTap" : ""
            visible: row.shown
            anchors.centerIn: choose
            step: MockTapIndicator.Touch
            isAnimating: root.isAnimating && row.shown
            dark: root.dark
        }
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
            id: sheet
            objectName: "configurationSheet"
            x: 16 + 16
            width: parent.width - 64
            height: sheetColumn.implicitHeight + 32
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            radius: 26
            color: TutorialColors.faded(root.primary, 0.04)

            Column {
                id: sheetColumn
                x: 16
                y: 16
                spacing: 12
                Row {
                    spacing: 10
                    ShortcutsAppIcon { width: 31; height: 31 }
                    Column {
                        spacing: 1
                        anchors.verticalCenter: parent.verticalCenter
                        Text { text: qsTr("Shortcut"); font.pixelSize: 15; font.weight: Font.DemiBold; color: root.primary }
                        Text { text: qsTr("Shortcuts"); font.pixelSize: 11; color: TutorialColors.secondaryLabel(root.dark) }
                    }
                }
                Text {
                    leftPadding: 8
                    text: qsTr("Quickly run one of your shortcuts.")
                    font.pixelSize: 11
                    color: TutorialColors.faded(root.primary, 0.7)
                }
                ParameterRow { objectName: "parameterRow" }
                ParameterRow { objectName: "hiddenParameterRow"; shown: false }
                ParameterRow { objectName: "hiddenParameterRow"; shown: false }
                ParameterRow { objectName: "hiddenParameterRow"; shown: false }
            }
        }
    }
}
