import QtQuick

// A caption whose trailing "..." is drawn as three dots that fill one by one.
Row {
    id: root

    property string text
    property font font
    property color color: "black"
    // The widest the caption may be; a longer text wraps onto a second line and is cut short
    // after it. Below zero: as wide as the text.
    property real maximumWidth: -1
    readonly property bool animatesDots: text.endsWith("...")
    // 0 to 3: how many dots are drawn full.
    property int phase: 0

    // Dot `i` is full once the phase has passed it.
    function dotOpacity(i) { return i < phase ? 1.0 : 0.2 }

    spacing: 0

    Text {
        id: caption
        objectName: "ellipsisCaption"
        readonly property real room: root.maximumWidth - (root.animatesDots ? dotsWidth.advanceWidth : 0)
        text: root.animatesDots ? root.text.slice(0, -3) : root.text
        font: root.font
        color: root.color
        width: root.maximumWidth >= 0 ? Math.max(0, Math.min(implicitWidth, room)) : implicitWidth
        wrapMode: root.maximumWidth >= 0 ? Text.Wrap : Text.NoWrap
        maximumLineCount: 2
        elide: root.maximumWidth >= 0 ? Text.ElideRight : Text.ElideNone
        horizontalAlignment: Text.AlignHCenter
    }
    TextMetrics {
        id: dotsWidth
        font: root.font
        text: "..."
    }

    Repeater {
        model: root.animatesDots ? 3 : 0

        Text {
            required property int index
            text: "."
            font: root.font
            color: root.color
            opacity: root.dotOpacity(index)
            Behavior on opacity {
                NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
            }
        }
    }

    Timer {
        objectName: "phaseTimer"
        interval: 300
        repeat: true
        running: root.animatesDots && root.visible
        onTriggered: root.phase = (root.phase + 1) % 4
    }
}
