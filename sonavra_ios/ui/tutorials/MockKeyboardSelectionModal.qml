import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The keyboard's switcher card: the two languages and the three layouts. Tapping a row or a
// layout selects it; the card never closes itself (the globe does).
Item {
    id: root

    property int selectedLanguage: MockKeyboard.Sonavra
    property int selectedLayout: MockKeyboard.Full
    property int tappedControl: MockKeyboard.None
    property int tappedLanguage: MockKeyboard.English
    property int tapStep: MockTapIndicator.Idle
    property bool tapIsAnimating: false
    property bool dark: Theme.dark

    signal languageChosen(int language)
    signal layoutChosen(int layout)

    width: 250
    height: content.implicitHeight

    Rectangle {
        objectName: "modalBackground"
        anchors.fill: parent
        radius: 22
        color: root.dark ? Qt.rgba(0.17, 0.17, 0.18, 0.95) : Qt.rgba(0.97, 0.97, 0.98, 0.95)
        border.width: 0.5
        border.color: TutorialColors.quaternaryLabel(root.dark)
    }

    Column {
        id: content
        width: parent.width
        spacing: 6

        Column {
            width: parent.width
            Repeater {
                model: [MockKeyboard.English, MockKeyboard.Sonavra]
                Item {
                    id: row
                    required property int modelData
                    readonly property bool selected: modelData === root.selectedLanguage
                    objectName: "languageRow"
                    width: content.width
                    height: 62

                    Rectangle {
                        objectName: "languageHighlight"
                        x: 6
                        y: 6
                        width: parent.width - 12
                        height: 50
                        radius: 16
                        color: row.selected ? TutorialColors.blue(root.dark) : "transparent"
                        Behavior on color { enabled: Motion.animated; ColorAnimation { duration: 100 } }
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        Text {
                            objectName: "languageName"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: row.modelData === MockKeyboard.English ? "English" : "Sonavra"
                            font.pixelSize: 17
                            color: row.selected ? "white" : TutorialColors.label(root.dark)
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: row.modelData === MockKeyboard.English
                            text: "QWERTY"
                            font.pixelSize: 13
                            opacity: 0.8
                            color: row.selected ? "white" : TutorialColors.label(root.dark)
                        }
                    }
                    TapHandler { onTapped: root.languageChosen(row.modelData) }
                    MockTapIndicator {
                        objectName: "languageTap"
                        anchors.centerIn: parent
                        visible: root.tappedControl === MockKeyboard.Language && root.tappedLanguage === row.modelData
                        step: root.tapStep
                        isAnimating: root.tapIsAnimating
                        dark: root.dark
                    }
                }
            }
        }

        Row {
            width: parent.width
            height: 44
            Repeater {
                model: [MockKeyboard.OneHandedLeft, MockKeyboard.Full, MockKeyboard.OneHandedRight]
                Item {
                    id: layout
                    required property int modelData
                    objectName: "layoutButton"
                    width: content.width / 3
                    height: 38
                    Rectangle {
                        objectName: "layoutHighlight"
                        anchors.centerIn: parent
                        width: 28 + 36
                        height: 28 + 8
                        radius: 9.6
                        color: Qt.rgba(1, 1, 1, 0.2)
                        opacity: layout.modelData === root.selectedLayout ? 1 : 0
                        Behavior on opacity { enabled: Motion.animated; StepAnimation { kind: Motion.selection } }
                    }
                    SymbolGlyph {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        name: layout.modelData === MockKeyboard.OneHandedLeft ? "keyboard.onehanded.left"
                            : layout.modelData === MockKeyboard.OneHandedRight ? "keyboard.onehanded.right" : "keyboard"
                        color: TutorialColors.label(root.dark)
                    }
                    TapHandler { onTapped: root.layoutChosen(layout.modelData) }
                }
            }
        }
    }
}
