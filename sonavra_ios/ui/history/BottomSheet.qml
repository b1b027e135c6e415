import QtQuick
import Sonavra.Components

// A sheet that rises from the bottom to 0.6 of the height, with a drag indicator; a tap on the
// dimmed screen above it or a pull down on the indicator dismisses it.
Item {
    id: sheet

    default property alias content: holder.data
    property bool isPresented: false
    signal dismissed()

    visible: isPresented || panel.y < height
    z: 200

    // While it is up the keys stay in the sheet: Tab walks its controls, and the first Tab from
    // the screen below lands in it; the focus goes back where it was when the sheet goes down.
    TabFence {
        scope: panel
        active: sheet.isPresented
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: sheet.isPresented ? 0.3 : 0
        Behavior on opacity { NumberAnimation { duration: 200 * Theme.motion } }
        MouseArea { anchors.fill: parent; enabled: sheet.isPresented; onClicked: sheet.dismissed() }
    }
    Rectangle {
        id: panel
        objectName: "sheetPanel"
        width: parent.width
        height: parent.height * 0.6
        y: sheet.isPresented ? parent.height - height : parent.height
        Behavior on y { NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.OutCubic } }
        radius: 16
        color: Theme.sheetBackground
        MouseArea { anchors.fill: parent } // the sheet itself takes its taps

        Rectangle {
            objectName: "dragIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            width: 36
            height: 5
            radius: 2.5
            color: Theme.labelTertiary
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: if (!active && translation.y > 40) sheet.dismissed()
            }
        }
        Item {
            id: holder
            anchors { fill: parent; topMargin: 12 }
        }
    }
}
