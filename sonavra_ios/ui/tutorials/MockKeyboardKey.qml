import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// One key cap of the keyboard drawing; the caption exists (and takes part in layout) even
// when it is not shown.
Item {
    id: root

    property string text
    property bool characterIsDisplayed: false
    property bool dark: Theme.dark

    Rectangle {
        objectName: "keyCap"
        anchors.fill: parent
        radius: Math.min(root.width, root.height) * 0.25
        color: root.dark ? Qt.rgba(1, 1, 1, 0.1) : "white"
    }
    Text {
        objectName: "keyCaption"
        anchors.centerIn: parent
        text: root.text
        font.pixelSize: 17
        color: TutorialColors.label(root.dark)
        opacity: root.characterIsDisplayed ? 1 : 0
    }
}
