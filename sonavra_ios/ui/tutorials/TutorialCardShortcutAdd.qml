import QtQuick
import Sonavra.Tutorials

// The Shortcuts app's page for adding the app's shortcut, its "Add Shortcut" button pressed
// again and again while animating.
CardFrame {
    id: root

    property bool isAnimating: false

    readonly property color tileColor: dark ? Qt.rgba(1, 1, 1, 0.03) : TutorialColors.faded(TutorialColors.label(false), 0.06)

    topInset: 120

    TapPhases {
        id: press
        objectName: "pressPhases"
        running: root.isAnimating
    }

    MockPhoneScreen {
        objectName: "phoneScreen"
        x: 16
        width: parent.width - 32
        height: parent.height
        showsCapsule: false
        surfaceOpacity: 0.05
        dark: root.dark

        Item {
            objectName: "topBar"
            x: 20
            y: 16
            width: parent.width - 40
            height: 40
            Rectangle { width: 80; height: 40; radius: 20; color: root.tileColor }
            Rectangle { anchors.right: parent.right; width: 80; height: 40; radius: 20; color: root.tileColor }
        }

        Column {
            id: shortcut
            objectName: "shortcut"
            y: 56
            width: parent.width
            height: parent.height - 56 - addButton.height - 32
            spacing: 0
            topPadding: Math.max(0, (height - implicitHeight) / 2)
            Text {
                id: shortcutName
                objectName: "shortcutName"
                x: 24
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Toggle Sonavra Dictation")
                font.pixelSize: 24
                font.weight: Font.DemiBold
                color: TutorialColors.tertiaryLabel(root.dark)
            }
            // The tile with 24 points around it (and 48 more at the sides), narrowed when the
            // card is too short for it, so it never reaches the name above or the button below.
            Item {
                objectName: "shortcutTileFrame"
                width: parent.width
                height: tile.height + 48
                MockShortcutTile {
                    id: tile
                    objectName: "shortcutTile"
                    readonly property real room: shortcut.height - shortcutName.height - 48
                    width: Math.max(0, Math.min(parent.width - 2 * (24 + 48), room * 180 / 110))
                    x: (parent.width - width) / 2
                    y: 24
                    rotation: -2
                }
            }
        }

        Item {
            id: addButton
            objectName: "addShortcutButton"
            x: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: parent.width - 32
            height: addRow.implicitHeight + 24
            opacity: 0.5
            scale: root.isAnimating ? press.buttonScale : 1
            Behavior on scale { enabled: Motion.animated; StepAnimation { kind: Motion.tapSpring } }
            Rectangle { anchors.fill: parent; radius: height / 2; color: root.tileColor }
            Row {
                id: addRow
                anchors.centerIn: parent
                spacing: 6
                SymbolGlyph { width: 15; height: 15; opacity: 0.5; anchors.verticalCenter: parent.verticalCenter; name: "plus.circle.fill"; color: TutorialColors.secondaryLabel(root.dark) }
                Text { text: qsTr("Add Shortcut"); font.pixelSize: 15; color: TutorialColors.secondaryLabel(root.dark) }
            }
            MockTapIndicator {
                objectName: "addShortcutTap"
                visible: root.isAnimating
                anchors.centerIn: parent
                step: press.tapStep
                dark: root.dark
            }
        }
    }
}
