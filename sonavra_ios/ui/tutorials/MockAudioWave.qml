import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// A live input level, imitated: capsule bars whose heights sway from the clock alone,
// standing on the bottom edge and fading out towards it.
Item {
    id: root

    property int barCount: 0
    property real barWidth: 4.5
    property color barColor: "white"
    property real barOpacity: 1
    property real wobbleAmplitude: 0
    property real wobbleSpeed: 0
    property var baseHeights: []
    property bool dark: Theme.dark
    readonly property alias levels: levels

    readonly property color shownColor: {
        const c = dark ? barColor : TutorialColors.secondaryLabel(false)
        return Qt.rgba(c.r, c.g, c.b, c.a * barOpacity)
    }

    AudioWaveLevels {
        id: levels
        barCount: root.barCount
        baseHeights: root.baseHeights
        wobbleAmplitude: root.wobbleAmplitude
        wobbleSpeed: root.wobbleSpeed
        running: root.visible
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: levels.barCount
            Item {
                required property int index
                width: root.width / Math.max(1, levels.barCount)
                height: root.height
                Rectangle {
                    id: bar
                    objectName: "waveBar"
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.barWidth
                    height: root.height * (levels.levels[parent.index] ?? 0)
                    radius: width / 2
                    // The fade towards the bottom edge, in the view's coordinates: full at the
                    // top, a quarter at mid-height, none at the bottom.
                    readonly property real topFraction: 1 - (levels.levels[parent.index] ?? 0)
                    readonly property real span: Math.max(0.0001, 1 - topFraction)
                    function fade(y) { return y < 0.5 ? 1 - 1.5 * y : 0.25 - 0.5 * (y - 0.5) }
                    gradient: Gradient {
                        GradientStop { position: 0; color: Qt.rgba(root.shownColor.r, root.shownColor.g, root.shownColor.b, root.shownColor.a * bar.fade(bar.topFraction)) }
                        GradientStop { position: Math.max(0, Math.min(1, (0.5 - bar.topFraction) / bar.span)); color: Qt.rgba(root.shownColor.r, root.shownColor.g, root.shownColor.b, root.shownColor.a * bar.fade(Math.max(0.5, bar.topFraction))) }
                        GradientStop { position: 1; color: "transparent" }
                    }
                }
            }
        }
    }
}
