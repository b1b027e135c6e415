import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Home
import Sonavra.Foundation

// The top bar: the mode selector, or in its place the current notice, under a row with the
// microphone toggle and the settings button.
Item {
    id: header
    objectName: "homeHeader"

    required property HomeNotices notices
    property bool modeSelectorIsOpen: false
    readonly property int recordingState: Recorder.recordingState
    readonly property bool idle: recordingState === RecordingState.Ready || recordingState === RecordingState.Complete

    // The side controls dim while the mode menu is open.
    property real controlsOpacity: modeSelectorIsOpen ? 0.5 : 1
    Behavior on controlsOpacity { NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve } }

    signal editMode(string key)

    implicitHeight: 56

    // The keyboard sees each new active mode.
    Connections {
        target: ModeManager
        function onActiveModeChanged() { ModeManager.publishModesToPortal() }
    }

    // Declared in the order they read, left to right, which is the order Tab walks them.
    Item {
        objectName: "homeHeaderControls"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        opacity: header.controlsOpacity

        MicrophoneActiveToggle {
            id: microphone
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            isOn: Recorder.hasCaptureSession
            enabled: header.idle
            onToggled: Recorder.toggleCaptureSession().then(() => microphone.settle())
        }
    }

    // Centred between the side controls, with 12 points to spare on each side.
    readonly property real middleWidth: width - 2 * (16 + Math.max(microphone.width, trailingControls.width) + 12)

    ModeSelector {
        id: selector
        anchors.centerIn: parent
        maximumWidth: header.middleWidth
        opacity: header.notices.hasNotice ? 0 : 1
        enabled: !header.notices.hasNotice
        onIsOpenChanged: header.modeSelectorIsOpen = isOpen
        onEdit: key => header.editMode(key)
    }

    EllipsisText {
        objectName: "homeNotice"
        anchors.centerIn: parent
        text: header.notices.hasNotice ? header.notices.text : ""
        // A long one (a take the system refused, with its reason) wraps between the side controls.
        maximumWidth: header.middleWidth
        font.pixelSize: Theme.subheadline
        color: Theme.labelSecondary
        opacity: header.notices.hasNotice ? 1 : 0
        TapHandler {
            enabled: header.notices.hasNotice
            onTapped: header.notices.clear()
        }
    }

    Item {
        objectName: "homeHeaderTrailing"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        opacity: header.controlsOpacity

        SettingsCogButton {
            id: trailingControls
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            opacity: header.idle ? 1 : 0.5
            onTriggered: RouteManager.navigate(RouteKind.Settings)
        }
    }
}
