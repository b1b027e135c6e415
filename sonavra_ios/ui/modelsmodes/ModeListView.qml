import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import Sonavra.Components
import Sonavra.State
import Sonavra.ModelsModes

// The user's modes as cards in their stored order: a tap opens the mode editor, a long press
// drags a card to a new place (stored and handed to the keyboard when the drag ends), and the
// add button opens a new, not yet stored mode in the editor.
HeaderScreen {
    id: root
    objectName: "modeListView"

    property bool buttonTapped: false
    // Only the cards' view of a dragged list; the modes themselves move through the manager.
    readonly property int draggingIndex: list.draggingIndex
    property int lastDraggingIndex: -1

    // The list model, read through a plain reference.
    readonly property var modesSource: ModeManager.modes

    function modeAt(index) {
        return modesSource.data(modesSource.index(index, 0), ModesModel.ModeRole)
    }
    function openMode(index) {
        RouteManager.navigateToMode(RouteKind.Mode, modeAt(index))
    }
    function storeOrder() {
        const keys = []
        for (let i = 0; i < modesSource.rowCount(); ++i)
            keys.push(modesSource.data(modesSource.index(i, 0), ModesModel.KeyRole))
        SettingsManager.setModeKeys(keys)
        ModeManager.publishModesToPortal()
    }
    function addMode() {
        buttonTapped = !buttonTapped
        RouteManager.navigateToMode(RouteKind.Mode, ModeManager.makeNewMode())
    }

    onDraggingIndexChanged: {
        if (draggingIndex < 0 && lastDraggingIndex >= 0)
            storeOrder()
        lastDraggingIndex = draggingIndex
    }
    // Coming back to the screen ends a drag that leaving it cut off.
    StackView.onActivating: {
        if (list.draggingIndex >= 0)
            list.draggingIndex = -1
    }

    title: qsTr("Modes")

    Basic.ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOff
        Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff

        Item {
            width: scroll.availableWidth
            implicitHeight: list.implicitHeight + 32 + bar.height

            DraggableList {
                id: list
                objectName: "modeList"
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                model: ModeManager.modes
                delegate: ModeRow {
                    id: card
                    required property int index
                    width: list.width
                    isDragged: list.draggingIndex === index
                    otherIsDragged: list.draggingIndex >= 0 && list.draggingIndex !== index
                    // Tab reaches each card in order; Space or Enter opens it, as a tap does.
                    KeyFocus {
                        controlRadius: card.cornerRadius
                        ringGap: -2
                        onActivated: root.openMode(card.index)
                    }
                }
                onMoved: (from, to) => ModeManager.moveMode(from, to)
                onTapped: index => root.openMode(index)
            }
        }
    }

    BottomBar {
        id: bar
        Item {
            width: parent.width
            height: add.height
            SonaButton {
                id: add
                objectName: "addModeButton"
                anchors.right: parent.right
                appearance: SonaButton.Primary
                layout: SonaButton.Circle
                symbol: "plus"
                onClicked: root.addMode()
            }
            HapticFeedback { haptic: Haptics.Tap; trigger: root.buttonTapped }
        }
    }
}
