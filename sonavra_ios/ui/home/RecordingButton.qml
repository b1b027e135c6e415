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

    // From the keyboard, Space is the finger: a short press starts or stops a take, a longer
    // one talks while held. Enter is a tap.
    activeFocusOnTab: true
    function isKey(event) {
        return event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
    }
    Keys.onPressed: event => {
        if (!isKey(event))
            return
        event.accepted = true
        if (!event.isAutoRepeat && !model.isProcessing) {
            model.touchDown()
            if (event.key !== Qt.Key_Space)
                model.touchUp(width / 2, height / 2)
        }
    }
    Keys.onReleased: event => {
        if (!isKey(event))
            return
        event.accepted = true
        if (!event.isAutoRepeat && event.key === Qt.Key_Space)
            model.touchUp(width / 2, height / 2)
    }

    FocusRing {
        shown: button.activeFocus
        controlRadius: height / 2
    }

    RecordButtonModel {
        id: model
        recordingState: button.recordingState
        onActionRequested: button.action()
        onImpact: Haptics.play(Haptics.Action)
    }

    readonly property color recordingRed: Theme.recordRed
    readonly property color ringColor: buttonState === RecordButtonModel.Recording ? recordingRed
        : buttonState === RecordButtonModel.Processing && !Theme.dark ? Theme.surfaceBase : Theme.labelTertiary
    readonly property color fillColor: buttonState === RecordButtonModel.Recording
        ? Theme.recordButtonRecordingFill : Theme.recordButtonIdleFill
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

    // The processing arc: a bright arc running along the ring, brightening over half a turn and
    // ending sharply at its head, its angle from the clock.
    Item {
        id: sweep
        objectName: "processingIndicator"
        anchors.fill: parent
        visible: opacity > 0
        opacity: button.buttonState === RecordButtonModel.Processing ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 * Theme.motion } }
        property real angle: 0
        readonly property color highlight: Theme.dark ? Theme.pureWhite : Theme.labelTertiary
        onAngleChanged: arc.requestPaint()
        onHighlightChanged: arc.requestPaint()
        Timer {
            interval: 16
            repeat: true
            running: sweep.visible
            triggeredOnStart: true
            onTriggered: sweep.angle = (Date.now() / 1000 * 432) % 360
        }
        Canvas {
            id: arc
            objectName: "processingArc"
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const line = 3
                const w = width - line
                const h = height - line
                const r = h / 2
                // The canvas runs its stops counter-clockwise: the head at the middle stop,
                // the fading tail behind it, clockwise.
                const gradient = ctx.createConicalGradient(width / 2, height / 2, -sweep.angle * Math.PI / 180)
                const clear = Qt.rgba(sweep.highlight.r, sweep.highlight.g, sweep.highlight.b, 0)
                gradient.addColorStop(0, clear)
                gradient.addColorStop(0.49, clear)
                gradient.addColorStop(0.5, sweep.highlight)
                gradient.addColorStop(1, clear)
                ctx.strokeStyle = gradient
                ctx.lineWidth = line
                ctx.beginPath()
                ctx.roundedRect(line / 2, line / 2, w, h, r, r)
                ctx.stroke()
            }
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
