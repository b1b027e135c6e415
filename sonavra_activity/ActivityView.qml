import QtQuick
import Sonavra.Foundation
import Sonavra.Activity

// The recording activity: the mark, "On" and the stop button while a take is under way. When the
// app that recorded is gone, the mark and "Not running" are dimmed and there is nothing to stop.
Rectangle {
    id: root

    // On or Stale (None draws the On look: the window is hidden then).
    property int activityState: ActivityPresence.On
    property bool dark: false
    readonly property bool isStale: activityState === ActivityPresence.Stale
    readonly property color accent: theme.accent

    ActivityTheme {
        id: theme
        dark: root.dark
    }

    signal stopRequested()
    // A click anywhere but on the stop button: the app comes forward.
    signal openRequested()

    objectName: "activityView"
    color: theme.surface
    radius: 22
    implicitWidth: 240
    implicitHeight: 74

    MouseArea {
        objectName: "activityBody"
        anchors.fill: parent
        onClicked: root.openRequested()
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 8

        SonaTriangle {
            objectName: "activityMark"
            width: 26.35
            height: parent.height
            color: theme.label
            opacity: root.isStale ? 0.4 : 1
        }

        Text {
            objectName: "activityText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.isStale ? qsTr("Not running") : qsTr("On")
            color: theme.label
            opacity: root.isStale ? 0.5 : 0.8
            font.pixelSize: 17
        }
    }

    // The stop button: the power symbol in the accent colour over a faint disc of it.
    Item {
        objectName: "stopButton"
        visible: !root.isStale
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 42
        height: 42

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.accent
            opacity: 0.2
        }

        PowerGlyph {
            anchors.centerIn: parent
            width: 20
            height: 20
            color: root.accent
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.stopRequested()
        }
    }
}
