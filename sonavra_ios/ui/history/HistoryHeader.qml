import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Foundation
import Sonavra.History

// The bar over the pull-up history: "Select"/"Done" on the left, "Copy" of the selected
// transcripts on the right while selecting, and the logo in the middle, which resets the
// history and collapses the overlay. "Copied to Clipboard" takes the logo's place for a while
// after a copy. The side buttons fade and the logo shrinks as the list is pulled down.
Item {
    id: header
    objectName: "historyHeader"

    // The overlay of the home screen: reads `pullToCollapseProgress`, calls `collapse()`.
    property var overlayManager: null
    // Shared with the list, which shows its own copy feedback through the same flag.
    property bool copiedToClipboardIsDisplayed: false
    property int copiedNoticeMs: 3000
    property bool logoTapped: false
    readonly property real pullProgress: overlayManager ? overlayManager.pullToCollapseProgress : 0
    readonly property real sideOpacity: Math.max(0, Math.min(1, 1 - pullProgress))

    implicitWidth: 390
    implicitHeight: bar.implicitHeight

    function resetHistory() {
        logoTapped = !logoTapped
        HistoryManager.searchText = ""
        HistoryManager.isSelecting = false
        HistoryManager.clearSelection()
        if (overlayManager)
            overlayManager.collapse()
    }
    function toggleSelecting() {
        if (HistoryManager.isSelecting)
            HistoryManager.clearSelection()
        HistoryManager.isSelecting = !HistoryManager.isSelecting
    }
    function copySelection() {
        const text = HistoryManager.selectedTranscriptsText()
        if (text.length === 0)
            return
        HistoryText.copy(text)
        copiedToClipboardIsDisplayed = true
        // Every copy hides the notice after its own wait; a later copy does not extend it.
        noticeTimer.createObject(header, { running: true })
    }

    Component {
        id: noticeTimer
        Timer {
            interval: header.copiedNoticeMs
            onTriggered: {
                header.copiedToClipboardIsDisplayed = false
                destroy()
            }
        }
    }

    HapticFeedback {
        haptic: Haptics.Tap
        trigger: header.logoTapped
    }

    CustomHeader {
        id: bar
        anchors.fill: parent
        title: ""
        topInset: 0
        sideInset: 16
        bottomInset: 8
        leading: Component {
            SonaButton {
                objectName: "selectButton"
                appearance: SonaButton.Toolbar
                layout: SonaButton.Compact
                text: HistoryManager.isSelecting ? qsTr("Done") : qsTr("Select")
                enabled: HistoryManager.isSelecting || !HistoryManager.isEmpty
                opacity: header.sideOpacity
                onClicked: header.toggleSelecting()
            }
        }
        trailing: HistoryManager.isSelecting ? copyButton : null

        // The logo sits between Select and Copy, in the Tab order too.
        Item {
            id: logoGroup
            objectName: "historyLogoGroup"
            anchors.horizontalCenter: parent.horizontalCenter
            y: (44 - 34) / 2
            width: 60
            height: 34

            // Drawn by hand rather than as a button: its one light impact follows `logoTapped`.
            Rectangle {
                id: logo
                objectName: "historyLogo"
                anchors.fill: parent
                radius: height / 2
                color: Theme.headerCapsuleFill
                opacity: header.copiedToClipboardIsDisplayed ? 0 : 1
                scale: header.pullProgress > 0.5 ? 0.5 : 1.0
                Behavior on scale { NumberAnimation { duration: 300 * Theme.motion; easing.type: Easing.OutCubic } }
                SonaTriangle {
                    anchors.centerIn: parent
                    width: 18
                    height: 18 / aspectRatio
                    color: Theme.labelSecondary
                }
                TapHandler {
                    enabled: !header.copiedToClipboardIsDisplayed
                    onTapped: header.resetHistory()
                }
                KeyFocus {
                    objectName: "historyLogoKey"
                    enabled: !header.copiedToClipboardIsDisplayed
                    controlRadius: height / 2
                    onActivated: header.resetHistory()
                }
            }

            Text {
                objectName: "copiedNotice"
                anchors.centerIn: parent
                text: qsTr("Copied to Clipboard")
                font.pixelSize: Theme.subheadline
                color: Theme.labelPrimary
                opacity: header.copiedToClipboardIsDisplayed ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 150 * Theme.motion } }
                TapHandler { onTapped: header.copiedToClipboardIsDisplayed = false }
            }
        }
    }

    Component {
        id: copyButton
        HapticButton {
            objectName: "copyButton"
            haptic: Haptics.Select
            enabled: HistoryManager.selectionCount > 0
            opacity: header.sideOpacity
            focusRadius: height / 2
            topPadding: 7
            bottomPadding: 7
            leftPadding: 14
            rightPadding: 14
            background: Rectangle {
                radius: height / 2
                color: Theme.fillTertiary
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.alpha(Theme.surfaceBase, 0.6)
                }
            }
            contentItem: Text {
                text: qsTr("Copy")
                color: parent.enabled ? Theme.labelPrimary : Theme.labelSecondary
                font.pixelSize: Theme.body
            }
            onClicked: header.copySelection()
        }
    }

}
