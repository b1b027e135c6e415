import QtQuick
import Sonavra.Components
import QtQuick.Layouts

// One choice among several: the label and a check mark that keeps its place when not chosen.
// A disabled row is drawn at 70 % and ignores taps.
HapticButton {
    id: root

    property string label
    property bool isSelected: false
    property bool isDisabled: false

    haptic: Haptics.Select
    enabled: !isDisabled
    implicitHeight: Math.max(implicitContentHeight, Theme.body * 1.3)

    contentItem: RowLayout {
        spacing: 8
        opacity: root.isDisabled ? 0.7 : 1
        Text {
            objectName: "rowLabel"
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.body
            color: Theme.labelPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Checkmark {
            objectName: "rowCheckmark"
            opacity: root.isSelected ? 1 : 0
        }
    }
}
