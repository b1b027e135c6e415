import QtQuick
import Sonavra.Components
import QtQuick.Templates as T

// The boxed input field: a rounded filled box whose whole area focuses the field on a tap, and
// a placeholder that disappears as soon as the field has the focus. `vertical` fields wrap and
// grow downwards up to `lineLimit` lines (one when no limit is given); with `reservesSpace`
// the box keeps the height of its line limit even when empty.
FocusScope {
    id: root

    property string placeholder
    property string text
    property bool vertical: false
    property int lineLimit: 0
    property bool reservesSpace: false
    property bool isDisabled: false
    property int inputMethodHints: Qt.ImhNone
    // The single-line field only: TextInput.Password masks a secret.
    property int echoMode: TextInput.Normal
    property color placeholderColor: Theme.labelSecondary
    property color backgroundColor: Theme.fillTertiary
    property color textColor: Theme.labelPrimary
    property real cornerRadius: 26

    readonly property Item editor: vertical ? area : line
    readonly property bool isFocused: editor.activeFocus
    readonly property int lines: Math.max(1, lineLimit)

    signal textEdited(string text)
    signal submitted()

    function focusField() {
        editor.forceActiveFocus()
    }

    enabled: !isDisabled
    implicitWidth: 200
    // One line, or for a vertical field the lines its text takes up to the limit (all of them
    // when it reserves the space).
    implicitHeight: 32 + (!vertical ? metrics.height
                          : reservesSpace ? metrics.height * lines
                          : Math.max(metrics.height, Math.min(area.contentHeight, metrics.height * lines)))

    FontMetrics {
        id: metrics
        font.pixelSize: Theme.body
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.backgroundColor
    }

    T.TextField {
        id: line
        objectName: "fieldEditor"
        visible: !root.vertical
        x: 16
        y: 16
        width: root.width - 32
        height: root.height - 32
        padding: 0
        verticalAlignment: TextInput.AlignVCenter
        echoMode: root.echoMode
        text: root.text
        color: root.textColor
        selectionColor: Theme.accentBlue
        selectedTextColor: Theme.pureWhite
        font.pixelSize: Theme.body
        inputMethodHints: root.inputMethodHints
        onTextEdited: root.textEdited(text)
        onAccepted: root.submitted()
    }

    T.TextArea {
        id: area
        objectName: "fieldEditor"
        visible: root.vertical
        x: 16
        y: 16
        width: root.width - 32
        height: root.height - 32
        padding: 0
        wrapMode: TextEdit.Wrap
        text: root.text
        color: root.textColor
        selectionColor: Theme.accentBlue
        selectedTextColor: Theme.pureWhite
        font.pixelSize: Theme.body
        inputMethodHints: root.inputMethodHints
        onTextChanged: if (activeFocus && text !== root.text) root.textEdited(text)
    }

    Text {
        objectName: "fieldPlaceholder"
        x: 16
        y: 16
        width: root.width - 32
        visible: (root.vertical ? area.text : line.text) === "" && !root.isFocused
        text: root.placeholder
        textFormat: Text.PlainText
        color: root.placeholderColor
        font.pixelSize: Theme.body
        elide: Text.ElideRight
    }

    FocusRing {
        readonly property int reason: root.vertical ? area.focusReason : line.focusReason
        shown: root.isFocused && (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason)
        controlRadius: root.cornerRadius
    }

    // While unfocused, a tap anywhere in the box (padding included) focuses the field.
    MouseArea {
        objectName: "fieldTapArea"
        anchors.fill: parent
        visible: !root.isFocused
        onClicked: root.focusField()
    }
}
