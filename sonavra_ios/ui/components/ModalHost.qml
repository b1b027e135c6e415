import QtQuick
import Sonavra.Components

// Shows a card over the screen it wraps: the screen blurs, a dim backdrop covers it (a tap on
// it closes the card), and the card built by `card` sits above. Two forms: bind
// `isDisplayed` and clear your flag on `dismissed` (the binding then stays), or give a
// ModalQueue as `queue` (the item form: closing clears its item).
// Anything inside the card closes it with `dismissModal()` (ModalButton does so by itself).
Item {
    id: root

    default property alias content: screen.data
    property bool isDisplayed: false
    property ModalQueue queue: null
    property Component card: null
    // Where the card sits in the screen's height: Qt.AlignTop, Qt.AlignVCenter or Qt.AlignBottom.
    property int cardAlignment: Qt.AlignVCenter

    readonly property bool displayed: queue ? queue.isDisplayed : isDisplayed
    property bool dismissTapped: false

    signal dismissed()

    function dismissModal() {
        if (!displayed)
            return
        if (queue) {
            queue.dismiss()
            dismissed()
            return
        }
        dismissed()
        // An owner that did not clear its own flag still sees the card close.
        if (isDisplayed)
            isDisplayed = false
    }

    Item {
        id: screen
        objectName: "modalScreen"
        anchors.fill: parent
    }

    ScreenBlur {
        id: blur
        objectName: "modalBlur"
        anchors.fill: parent
        source: screen
        radius: root.displayed ? (Theme.dark ? 20 : 10) : 0
        Behavior on radius {
            NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.InOutQuad }
        }
    }

    Rectangle {
        id: backdrop
        objectName: "modalBackdrop"
        anchors.fill: parent
        color: Theme.modalBackdrop
        opacity: root.displayed ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 250 * Theme.motion; easing.type: Easing.InOutQuad }
        }
        MouseArea {
            anchors.fill: parent
            enabled: root.displayed
            onClicked: {
                root.dismissTapped = !root.dismissTapped
                root.dismissModal()
            }
        }
    }

    HapticFeedback {
        haptic: Haptics.Tap
        trigger: root.dismissTapped
    }

    Loader {
        id: cardLoader
        objectName: "modalCardLoader"
        active: root.displayed || fadeOut.running
        anchors.left: parent.left
        anchors.right: parent.right
        y: root.cardAlignment === Qt.AlignTop ? 0
           : root.cardAlignment === Qt.AlignBottom ? root.height - height
           : (root.height - height) / 2
        sourceComponent: ModalCard {
            objectName: "modalCard"
            contentComponent: root.card
            holdsFocus: root.displayed
            onDismissRequested: root.dismissModal()
        }
        opacity: 0
        scale: 0.9
    }

    states: State {
        name: "shown"
        when: root.displayed
    }
    transitions: [
        Transition {
            to: "shown"
            SequentialAnimation {
                PropertyAction { target: cardLoader; properties: "scale,opacity"; value: 0 }
                PropertyAction { target: cardLoader; property: "scale"; value: 0.9 }
                ParallelAnimation {
                    NumberAnimation { target: cardLoader; property: "scale"; to: 1; duration: 150 * Theme.motion; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: cardLoader; property: "opacity"; to: 1; duration: 150 * Theme.motion; easing.type: Easing.InOutQuad }
                }
            }
        },
        Transition {
            from: "shown"
            SequentialAnimation {
                id: fadeOut
                NumberAnimation { target: cardLoader; property: "opacity"; to: 0; duration: 150 * Theme.motion; easing.type: Easing.InOutQuad }
            }
        }
    ]
}
