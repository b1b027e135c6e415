import QtQuick
import QtQuick.Shapes
import Sonavra.Keyboard
import Sonavra.Foundation
import "HexColor.js" as HexColor

// The dictation key: a tap starts and stops a take; held longer than 0.4 s from ready it records
// while pressed.
Item {
    id: key
    objectName: "actionButton"
    property string stateName: "ready"
    property bool outline: false
    property bool dark: false
    signal tapped()

    readonly property real ratio: 1.8571860816944026
    width: height * ratio

    ActionButtonModel {
        id: model
        stateName: key.stateName
        onTapped: key.tapped()
    }

    readonly property string shown: model.internalStateName
    readonly property color fill: shown === "recording" ? (dark ? "#66170E" : "#F34734")
                                                               : (dark ? "#454545" : "#FFFFFF")
    readonly property color glyph: shown === "recording" ? (dark ? "#F34734" : "#FFFFFF")
                                                                : (dark ? "#FFFFFF" : "#595959")
    readonly property bool ringOnly: outline && shown === "ready"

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
            width: key.shown === "ready" ? parent.width : parent.width * 0.8471814923427826
            height: key.shown === "ready" ? parent.height : parent.height * 0.7261724659606658
            radius: height / 2
            color: key.ringOnly ? "transparent" : key.fill
            opacity: key.shown === "working" ? 0.3 : 1
            border.width: key.ringOnly ? parent.height * 0.06051437216338881 : 0
            border.color: key.fill
        }

        RecordingWave {
            visible: key.shown === "recording"
            anchors.centerIn: parent
            width: parent.width * 0.35842293906810035
            height: parent.height * 0.6051437216338881
            color: key.glyph
        }

        SonaTriangle {
            visible: key.shown !== "recording"
            anchors.centerIn: parent
            readonly property real k: key.shown === "ready" ? 1.25 : 1.0
            width: parent.width * 0.19550342130987292 * k
            height: parent.height * 0.3630862329803329 * k
            color: key.glyph
            opacity: key.shown === "working" ? 0.25 : 1
        }

        // The rim while recording or working, and above it the spinner's bright arc running
        // round inside the rim while working: only the arc moves, the key and its ring stay put.
        Item {
            id: rim
            anchors.fill: parent
            visible: key.shown !== "ready"
            readonly property real line: height * 0.06051437216338881

            Rectangle {
                objectName: "rimRing"
                anchors.fill: parent
                radius: height / 2
                color: "transparent"
                border.width: rim.line
                border.color: key.shown === "working" ? Qt.rgba(1, 1, 1, 0.2) : (key.dark ? "#F34734" : HexColor.hex("#F3473480"))
            }

            Shape {
                id: spinnerShape
                objectName: "spinner"
                anchors.fill: parent
                visible: key.shown === "working"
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
                        GradientStop { position: 0.5; color: "#FFFFFF" }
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
        enabled: model.internalStateName !== "working"
        onPressed: model.changed()
        onPositionChanged: model.changed()
        onReleased: (mouse) => model.ended(mouse.x, mouse.y)
        onCanceled: model.ended(-1, -1)
    }
}
