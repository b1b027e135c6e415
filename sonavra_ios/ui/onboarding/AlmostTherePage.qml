import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.Tutorials

// "Almost there...", then a second later "Here's how to use Sonavra" with the "Learn" button.
Item {
    id: root

    property bool secondVisible: false

    StepPlayer {
        objectName: "revealPlayer"
        durations: [1000, 1000000]
        running: !root.secondVisible
        onStepChanged: if (step === 1) root.secondVisible = true
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Item { Layout.fillHeight: true }
        Text {
            objectName: "almostThereFirst"
            Layout.fillWidth: true
            text: qsTr("Almost there...")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.labelPrimary
            font.pixelSize: Theme.largeTitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "almostThereSecond"
            Layout.fillWidth: true
            opacity: root.secondVisible ? 1 : 0
            text: qsTr("Here's how to use Sonavra")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.labelPrimary
            font.pixelSize: Theme.largeTitle
            font.weight: Font.DemiBold
        }
        Item { Layout.fillHeight: true }
        Unibutton {
            objectName: "learnButton"
            Layout.fillWidth: true
            opacity: root.secondVisible ? 1 : 0
            enabled: root.secondVisible
            label: qsTr("Learn")
            kind: Unibutton.Secondary
        }
    }
}
