import QtQuick
import QtQuick.Templates as T
import Sonavra.Components

// The search pill at the bottom of a list: a magnifying glass, a plain field and, while
// there is text, a clear button. `textEdited` reports what the user typed; the owner keeps
// `text`. The clear button empties the text and keeps the focus where it was.
Item {
    id: root

    property string text
    property string placeholder: qsTr("Search")
    readonly property alias isFocused: field.activeFocus

    signal textEdited(string text)

    function focusField() {
        field.forceActiveFocus()
    }

    implicitWidth: 358
    implicitHeight: Theme.controlHeight

    // Surface 60 % over a frosted layer over the faint fill.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.fillTertiary
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.alpha(Theme.surfaceTranslucent, 0.8)
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.alpha(Theme.surfaceBase, 0.6)
        }
    }

    // The whole pill focuses the field: a tap on its padding must not fall through to the list
    // beneath it.
    MouseArea {
        objectName: "searchTapArea"
        anchors.fill: parent
        onClicked: root.focusField()
    }

    SymbolIcon {
        id: glass
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        pointSize: Theme.body
        color: Theme.labelPrimary
    }

    T.TextField {
        id: field
        objectName: "searchField"
        anchors.left: glass.right
        anchors.leftMargin: 8
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 0 : 14
        anchors.verticalCenter: parent.verticalCenter
        height: Theme.body * 1.4
        padding: 0
        verticalAlignment: TextInput.AlignVCenter
        text: root.text
        font.pixelSize: Theme.body
        font.weight: Font.Medium
        color: Theme.labelPrimary
        selectionColor: Theme.accentBlue
        selectedTextColor: Theme.pureWhite
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextEdited: {
            root.text = text
            root.textEdited(text)
        }
        Text {
            objectName: "searchPlaceholder"
            anchors.verticalCenter: parent.verticalCenter
            visible: field.text === ""
            text: root.placeholder
            font: field.font
            color: Theme.labelSecondary
        }
    }

    HapticButton {
        id: clear
        objectName: "searchClear"
        visible: root.text !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.controlHeight
        height: Theme.controlHeight
        haptic: Haptics.Tap
        focusPolicy: Qt.NoFocus
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                pointSize: Theme.body
                color: Theme.labelSecondary
            }
        }
        onClicked: {
            root.text = ""
            root.textEdited("")
        }
    }
}
