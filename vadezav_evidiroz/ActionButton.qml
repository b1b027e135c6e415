import QtQuick
import QtQuick.Shapes
import Sonavra.Keyboard
import Sonavra.Foundation

// The dictation key: a tap starts and stops a take; held longer than 0.4 s from ready it records
// while pressed.
Item {
    id: key
    objectName: "actionButton"
    property int actionState: ActionState.Ready
    property bool outline: false
    required property KeyboardTheme theme
    signal tapped()

    readonly property real ratio: 1.8571860816944026
    width: height * ratio

    ActionButtonModel {
        id: model
        state: key.actionState
        onTapped: key.tapped()
    }

    readonly property int shown: model.internalState
    readonly property color fill: shown === ActionState.Recording ? theme.recordingFill : theme.controlFill
    readonly property color glyph: shown === ActionState.Recording ? theme.recordingGlyph : theme.controlGlyph
    readonly property bool ringOnly: outline && shown === ActionState.Ready

    onWidthChanged: model.setButtonSize(width, height)
    onHeightChanged: model.setButtonSize(width, height)

    // The press: down in 0.08 s, back up in 0.12 s, both easing out.
    Connections {
        target: model
        function onTapScaleChanged() {
            press.stop()
            press.to = model.tapScale
            press.duration = 1000 * (model.tapScale < artwork.scale ? model.tapAnimationEntry : model.tapAnimationExit)
            press.start()
        }
    }
    NumberAnimation {
        id: press
        objectName: "pressAnimation"
        target: artwork
        property: "scale"
        easing.type: Easing.OutQuad
    }

    Item {
        id: artwork
        objectName: "artwork"
        anchors.fill: parent

        Rectangle {
            objectName: "body"
            anchors.centerIn: parent
            width: key.shown === ActionState.Ready ? parent.width : parent.width * 0.8471814923427826
            height: key.shown === ActionState.Ready ? parent.height : parent.height * 0.7261724659606658
            radius: height / 2
            color: key.ringOnly ? "transparent" : key.fill
            opacity: key.shown === ActionState.Working ? 0.3 : 1
            border.width: key.ringOnly ? parent.height * 0.06051437216338881 : 0
            border.color: key.fill
        }

        RecordingWave {
            visible: key.shown === ActionState.Recording
            anchors.centerIn: parent
            width: parent.width * 0.35842293906810035
            height: parent.height * 0.6051437216338881
            color: key.glyph
        }

        SonaTriangle {
            visible: key.shown !== ActionState.Recording
            anchors.centerIn: parent
            readonly property real k: key.shown === ActionState.Ready ? 1.25 : 1.0
            width: parent.width * 0.19550342130987292 * k
            height: parent.height * 0.3630862329803329 * k
            color: key.glyph
            opacity: key.shown === ActionState.Working ? 0.25 : 1
        }

        // The rim while recording or working, and above it the spinner's bright arc running
        // round inside the rim while working: only the arc moves, the key and its ring stay put.
        Item {
            id: rim
            anchors.fill: parent
            visible: key.shown !== ActionState.Ready
            readonly property real line: height * 0.06051437216338881

            Rectangle {
                objectName: "rimRing"
                anchors.fill: parent
                radius: height / 2
                color: "transparent"
                border.width: rim.line
                border.color: key.shown === ActionState.Working ? key.theme.workingRim : key.theme.recordingRim
            }

            Shape {
                id: spinnerShape
                objectName: "spinner"
                anchors.fill: parent
                visible: key.shown === ActionState.Working
                antialiasing: true
                readonly property real r: height / 2
                readonly property real ri: r - rim.line

                // The ring's own capsule, outer edge then inner edge, filled even-odd with a
                // sweep whose start angle turns once every 0.75 s, clockwise.
                ShapePath {
                    strokeColor: "transparent"
                    strokeWidth: 0
                    fillRule: ShapePath.OddEvenFill
                    fillGradient: ConicalGradient {
                        id: sweep
                        objectName: "spinnerSweep"
                        centerX: rim.width / 2
                        centerY: rim.height / 2
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 0.5; color: key.theme.spinnerArc }
                        GradientStop { position: 0.55; color: "transparent" }
                    }
                    startX: spinnerShape.r; startY: 0
                    PathLine { x: rim.width - spinnerShape.r; y: 0 }
                    PathArc { x: rim.width - spinnerShape.r; y: rim.height; radiusX: spinnerShape.r; radiusY: spinnerShape.r }
                    PathLine { x: spinnerShape.r; y: rim.height }
                    PathArc { x: spinnerShape.r; y: 0; radiusX: spinnerShape.r; radiusY: spinnerShape.r }
                    PathMove { x: spinnerShape.r; y: rim.line }
                    PathLine { x: rim.width - spinnerShape.r; y: rim.line }
                    PathArc { x: rim.width - spinnerShape.r; y: rim.height - rim.line; radiusX: spinnerShape.ri; radiusY: spinnerShape.ri }
                    PathLine { x: spinnerShape.r; y: rim.height - rim.line }
                    PathArc { x: spinnerShape.r; y: rim.line; radiusX: spinnerShape.ri; radiusY: spinnerShape.ri }
                }

                NumberAnimation {
                    target: sweep
                    property: "angle"
                    running: model.isSpinning
                    from: 360; to: 0; duration: 750
                    loops: Animation.Infinite
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: model.internalState !== ActionState.Working
        onPressed: model.changed()
        onPositionChanged: model.changed()
        onReleased: (mouse) => model.ended(mouse.x, mouse.y)
        onCanceled: model.ended(-1, -1)
    }
}
