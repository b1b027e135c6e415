import QtQuick
import Sonavra.State
import Sonavra.Components
import Sonavra.Home
import Sonavra.Foundation

// The record control: press to start, hold to talk, tap again to stop; a sweeping arc while
// the take is processed, when it takes no touches.
Item {
    id: button
    objectName: "recordButton"

    property int recordingState: RecordingState.Ready
    readonly property alias model: model
    readonly property int buttonState: model.buttonState
    readonly property real angle: sweep.angle

    signal action()

    implicitWidth: 116
    implicitHeight: 68

    RecordButtonModel {
        id: model
        recordingState: button.recordingState
        onActionRequested: button.action()
        onImpact: Haptics.play(Haptics.Action)
    }

    readonly property color recordingRed: Theme.hex("#F34734")
    readonly property color ringColor: buttonState === RecordButtonModel.Recording ? recordingRed
        : buttonState === RecordButtonModel.Processing && !Theme.dark ? Theme.surfaceBase : Theme.labelTertiary
    readonly property color fillColor: buttonState === RecordButtonModel.Recording
        ? (Theme.dark ? Theme.hex("#66170E") : recordingRed)
        : (Theme.dark ? Theme.hex("#242526") : Theme.fillTertiary)
    readonly property color innerStroke: buttonState === RecordButtonModel.Recording
        ? Qt.rgba(recordingRed.r, recordingRed.g, recordingRed.b, 0.04)
        : (Theme.dark ? Qt.rgba(1, 1, 1, 0.16) : Theme.separatorLine)

    Rectangle {
        objectName: "recordRing"
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 3
        border.color: button.ringColor
        Behavior on border.color { ColorAnimation { duration: 300 * Theme.motion } }
    }

    // The processing arc: a bright dot running along the ring, its angle from the clock.
    Item {
        id: sweep
        objectName: "processingIndicator"
        anchors.fill: parent
        visible: button.buttonState === RecordButtonModel.Processing
        property real angle: 0
        Timer {
            interval: 16
            repeat: true
            running: sweep.visible
            triggeredOnStart: true
            onTriggered: sweep.angle = (Date.now() / 1000 * 432) % 360
        }
        Rectangle {
            readonly property real a: sweep.angle * Math.PI / 180
            width: 10
            height: 3
            radius: 1.5
            color: Theme.dark ? Theme.pureWhite : Theme.labelTertiary
            x: sweep.width / 2 + Math.cos(a) * (sweep.width / 2 - 1.5) - width / 2
            y: sweep.height / 2 + Math.sin(a) * (sweep.height / 2 - 1.5) - height / 2
            rotation: sweep.angle + 90
        }
    }

    Rectangle {
        objectName: "recordFill"
        anchors.centerIn: parent
        width: 102
        height: 54
        radius: height / 2
        color: button.fillColor
        border.width: 1
        border.color: button.innerStroke
        scale: model.pressed ? 0.92 : 1
        Behavior on scale { NumberAnimation { duration: (model.pressed ? 80 : 120) * Theme.motion; easing.type: Easing.Bezier; easing.bezierCurve: Theme.houseCurve } }
        Behavior on color { ColorAnimation { duration: 300 * Theme.motion } }

        Item {
            anchors.centerIn: parent
            width: 32
            height: 32
            scale: model.pressed ? 0.75 : 1
            opacity: model.pressed ? 0.5 : 1
            Rectangle {
                objectName: "recordStopSquare"
                anchors.centerIn: parent
                width: 24
                height: 24
                radius: 3.6
                color: Theme.dark ? button.recordingRed : Theme.pureWhite
                opacity: button.buttonState === RecordButtonModel.Recording ? 1 : 0
            }
            SonaTriangle {
                objectName: "recordTriangle"
                anchors.centerIn: parent
                width: 32
                height: 32 / aspectRatio
                color: Theme.dark ? Theme.pureWhite : Theme.labelSecondary
                opacity: button.buttonState === RecordButtonModel.Recording ? 0
                    : button.buttonState === RecordButtonModel.Ready ? 1 : 0.35
            }
        }
    }

    MouseArea {
        objectName: "recordTouchArea"
        anchors.fill: parent
        enabled: !model.isProcessing
        onPressed: model.touchDown()
        onPositionChanged: model.touchDown()
        onReleased: mouse => model.touchUp(mouse.x, mouse.y)
        onCanceled: model.touchCancelled()
    }
}
