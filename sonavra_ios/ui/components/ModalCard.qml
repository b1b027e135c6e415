import QtQuick
import Sonavra.Components

// The rounded card a modal shows its content in, clear of the screen's edges. Anything inside
// closes the modal with dismissModal() (ModalButton finds the card by itself). While `holdsFocus`
// the keyboard stays in the card: Tab cycles through its controls, Esc closes it, and the first
// focus never lands on a destructive button.
FocusScope {
    id: root

    property Component contentComponent: null
    property bool holdsFocus: true
    readonly property bool modalScope: true
    // The standard margin between the card and the screen's edges.
    readonly property real outerPadding: 16

    signal dismissRequested()

    function dismissModal() {
        dismissRequested()
    }

    implicitHeight: body.implicitHeight + 2 * outerPadding

    Keys.onEscapePressed: root.dismissModal()

    Timer {
        id: firstFocus
        interval: 0
        onTriggered: fence.focusFirst()
    }
    TabFence {
        id: fence
        scope: root
        active: root.holdsFocus
    }

    SoftShadow {
        anchors.fill: body
        radius: 34
        blur: 24
        offsetY: 8
        color: Theme.modalShadow
    }

    Rectangle {
        id: body
        x: root.outerPadding
        y: root.outerPadding
        width: root.width - 2 * root.outerPadding
        implicitHeight: loader.implicitHeight + 28
        height: implicitHeight
        radius: 34
        color: Theme.modalCardFill
        border.width: 1
        border.color: Theme.modalCardBorder

        // Taps on the card stay on the card.
        MouseArea {
            anchors.fill: parent
        }

        Loader {
            id: loader
            x: 14
            y: 14
            width: parent.width - 28
            sourceComponent: root.contentComponent
            // After the content's own first focus (a form's field) has been given and the
            // card stands in its window.
            onLoaded: firstFocus.start()
        }
    }
}
