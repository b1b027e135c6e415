import QtQuick
import QtQuick.Controls
import Sonavra.Keyboard
import Sonavra.Foundation

// The strip above the keys: on the left a notice, the mode switcher with the mode's name, or
// Cancel; on the right the dictation key.
Item {
    id: toolbar
    required property SonaToolbarManager manager
    required property KeyboardTheme theme
    readonly property real toolbarHeight: 44

    height: toolbarHeight + 16

    Row {
        id: content
        x: 14
        y: 10
        width: parent.width - 28
        height: toolbar.toolbarHeight

        Item {
            id: slot
            width: content.width - key.width
            height: parent.height

            // A notice goes over everything else in the slot.
            AbstractButton {
                objectName: "notice"
                visible: toolbar.manager.hasNotice
                anchors.fill: parent
                onClicked: toolbar.manager.dismissNotice()
                contentItem: Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    TintedSymbol {
                        objectName: "noticeSymbol"
                        name: toolbar.manager.noticeSymbol
                        color: toolbar.theme.labelSecondary
                        width: 20; height: 20
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    EllipsisText {
                        objectName: "noticeText"
                        text: toolbar.manager.noticeText
                        color: toolbar.theme.labelSecondary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            Row {
                objectName: "modeSwitcherRow"
                visible: !toolbar.manager.hasNotice && toolbar.manager.auxiliaryState === AuxiliaryState.ModeSwitcher
                spacing: 12
                height: parent.height
                ModeSwitcher {
                    height: parent.height
                    theme: toolbar.theme
                    symbolName: toolbar.manager.activeModeIconName
                    onPrevious: toolbar.manager.switchMode(-1)
                    onNext: toolbar.manager.switchMode(1)
                }
                Text {
                    objectName: "modeName"
                    text: toolbar.manager.activeModeName
                    color: toolbar.theme.labelSecondary
                    elide: Text.ElideRight
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: toolbar.manager.modeNameIsDisplayed ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                }
            }

            AbstractButton {
                objectName: "cancel"
                visible: !toolbar.manager.hasNotice && toolbar.manager.auxiliaryState === AuxiliaryState.Cancel
                height: parent.height
                onClicked: toolbar.manager.cancelTapped()
                contentItem: Text {
                    text: qsTr("Cancel")
                    color: toolbar.theme.labelSecondary
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        ActionButton {
            id: key
            height: parent.height
            theme: toolbar.theme
            actionState: toolbar.manager.actionState
            outline: toolbar.manager.buttonOutline
            onTapped: KeyboardController.actionButtonTapped()
        }
    }
}
