import QtQuick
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

    Item {
        anchors.fill: parent
        scale: model.tapScale
        Behavior on scale { NumberAnimation { duration: 100; easing.type: Easing.OutQuad } }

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

        // The rim and its spinner while recording or working.
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            visible: key.shown !== "ready"
            border.width: parent.height * 0.06051437216338881
            border.color: key.shown === "working" ? Qt.rgba(1, 1, 1, 0.2) : (key.dark ? "#F34734" : HexColor.hex("#F3473480"))
            RotationAnimator on rotation {
                running: model.isSpinning
                from: 0; to: 360; duration: 750
                loops: Animation.Infinite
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
