import QtQuick
import Sonavra.Components

// A pushed screen's own header: a centred title with a control at each side, an optional
// hairline divider, and an opaque background that also covers the area above it. The title is
// centred on the full width and the side controls are drawn over it. `plain` is the sheet
// variant: no divider, insets 18/24.
Item {
    id: root

    property string title
    // Anything declared inside sits between the two side controls, so Tab reaches it between them.
    default property alias content: centre.data
    property Component leading: CustomHeaderDismissButton {}
    property Component trailing: null
    property bool plain: false
    property bool dividerIsDisplayed: !plain
    property bool backgroundIsDisplayed: true
    property real topInset: plain ? 18 : 0
    property real sideInset: plain ? 24 : 16
    property real bottomInset: plain ? 0 : 8
    readonly property real hitSize: 44

    implicitWidth: 390
    implicitHeight: topInset + hitSize + bottomInset + (dividerIsDisplayed ? 1 : 0)

    Rectangle {
        objectName: "headerBackground"
        visible: root.backgroundIsDisplayed
        anchors.fill: parent
        // Reaches up behind whatever sits above the header.
        anchors.topMargin: -1000
        color: Theme.surfaceBase
    }

    Text {
        objectName: "headerTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.topInset + (root.hitSize - height) / 2
        text: root.title
        font.pixelSize: 17 * Theme.fontScale
        font.weight: Font.Medium
        color: Theme.labelPrimary
    }

    // The side controls take at least hitSize by hitSize; their own content sets the rest.
    Loader {
        objectName: "headerLeading"
        x: root.sideInset
        y: root.topInset + (root.hitSize - height) / 2
        sourceComponent: root.leading
    }

    Item {
        id: centre
        objectName: "headerCentre"
        anchors.fill: parent
    }

    Loader {
        id: trailingLoader
        objectName: "headerTrailing"
        x: root.width - root.sideInset - width
        y: root.topInset + (root.hitSize - height) / 2
        sourceComponent: root.trailing
    }

    Rectangle {
        objectName: "headerDivider"
        visible: root.dividerIsDisplayed
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.separatorLine
    }
}
