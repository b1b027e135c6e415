import QtQuick
import Sonavra.Components

// What a list shows when it has nothing to show: an illustration (its space kept even without
// one), a title and an explanatory line, centred. `noHistory` and `noResults(query)` give the
// two ready-made variants' texts.
Item {
    id: root

    property string image: ""
    property string title
    property string subtitle

    // The texts for an empty recording history.
    function showNoHistory() {
        image = "cassette"
        title = qsTr("No recording history")
        subtitle = qsTr("Start a recording to see it appear here")
    }
    // The texts for a search without hits; the query is shown exactly as typed.
    function showNoResults(query, imageName) {
        image = imageName
        title = qsTr("No results found")
        subtitle = qsTr("Nothing matches \"%1\"").arg(query)
    }

    implicitWidth: 300
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: 16

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 90
            SymbolIcon {
                objectName: "emptyImage"
                anchors.fill: parent
                visible: root.image !== ""
                image: root.image
                color: Theme.emptyStateImage
            }
        }

        Column {
            width: parent.width
            spacing: 8
            Text {
                objectName: "emptyTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // A title that wraps stays centred line by line, like the subtitle below it.
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.title
                font.weight: Font.DemiBold
                color: Theme.labelPrimary
            }
            Text {
                objectName: "emptySubtitle"
                width: parent.width
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.body
                color: Theme.labelSecondary
            }
        }
    }
}
