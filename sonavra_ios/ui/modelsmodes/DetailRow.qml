import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.ModelsModes

// A line of the model sheet: the title on the left, and on the right the value or, with a
// rating (0 to 10), five segments of which half the rating (rounded up) are filled.
RowLayout {
    id: root

    property string title
    property string value
    property int rating: -1

    Layout.fillWidth: true

    Text {
        text: root.title
        font.pixelSize: Theme.body
        color: Theme.labelSecondary
    }
    Item { Layout.fillWidth: true }
    Text {
        objectName: "rowValue"
        visible: root.rating < 0
        text: root.value
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        font.pixelSize: Theme.body
        color: Theme.labelPrimary
        Layout.maximumWidth: 220
    }
    Row {
        id: bar
        objectName: "ratingBar"
        visible: root.rating >= 0
        readonly property int filled: ModelFacts.filledSegments(root.rating)
        spacing: 4
        Repeater {
            model: 5
            Rectangle {
                required property int index
                width: (140 - 16) / 5
                height: 5
                radius: 4
                color: index < bar.filled ? Theme.accentBlue : Theme.fillTertiary
            }
        }
    }
}
