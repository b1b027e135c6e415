import QtQuick
import Sonavra.Components
import Sonavra.Foundation
import Sonavra.Tutorials

// The app's keyboard as it sits under another app: the toolbar or the suggestion bar, four
// rows of blank key caps and the globe and microphone below, drawn in a 393 × 314.4 design
// space and scaled to the width it is given (its height is the width ÷ 1.25). The globe opens
// the selection card, the microphone swaps the toolbar and the suggestions, the record button
// switches the recording look; each writes the property it names.
Item {
    id: root

    enum Language { English, Sonavra }
    enum Layout { OneHandedLeft, Full, OneHandedRight } // "left", "full", "right" (Left and Right would name Item.TransformOrigin)
    enum Control { None, Language, Globe, ActionButton }

    property bool modalIsPresented: false
    property bool sonaToolbarIsEnabled: true
    property bool isRecording: false
    property int selectedLanguage: MockKeyboard.Sonavra
    property int selectedLayout: MockKeyboard.Full
    property bool hasBackground: true
    // The control under the tap marker; for `Language` the row of `tappedLanguage`.
    property int tappedControl: MockKeyboard.None
    property int tappedLanguage: MockKeyboard.English
    property int tapStep: MockTapIndicator.Idle
    property bool tapIsAnimating: false
    property var row1Keys: ["Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"]
    property var row2Keys: ["A", "S", "D", "F", "G", "H", "J", "K", "L"]
    property var row3Keys: ["Z", "X", "C", "V", "B", "N", "M"]
    property bool dark: Theme.dark

    readonly property real keyWidth: KeyboardMetrics.keyWidth(row1Keys.length)
    readonly property real keyHeight: KeyboardMetrics.keyHeight(row1Keys.length)
    readonly property real barHeight: KeyboardMetrics.barHeight(row1Keys.length)
    readonly property color glyph: TutorialColors.keyGlyph(dark)
    readonly property color keyFill: dark ? Qt.rgba(1, 1, 1, 0.1) : "white"
    readonly property color iconGray: Qt.rgba(0.557, 0.557, 0.576, 0.33)

    implicitWidth: 393
    implicitHeight: width / 1.25

    Rectangle {
        objectName: "keyboardPlate"
        anchors.fill: parent
        visible: root.hasBackground
        radius: 18
        color: TutorialColors.keyboardPlate(root.dark)
    }

    Item {
        id: design
        objectName: "keyboardDesign"
        width: 393
        height: 314.4
        transformOrigin: Item.TopLeft
        scale: root.width / 393

        Column {
            anchors.centerIn: parent
            width: parent.width - 12
            spacing: 7

            Item {
                objectName: "topBar"
                width: parent.width
                height: root.barHeight

                Item {
                    objectName: "sonaToolbar"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    visible: root.sonaToolbarIsEnabled

                    Rectangle {
                        objectName: "modePill"
                        width: 76
                        height: 32
                        radius: 16
                        anchors.verticalCenter: parent.verticalCenter
                        color: root.keyFill
                        Row {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 2
                            SymbolGlyph { width: 7; height: 11; anchors.verticalCenter: parent.verticalCenter; name: "chevron.left"; color: root.glyph }
                            SymbolGlyph { width: parent.width - 18; height: 16; anchors.verticalCenter: parent.verticalCenter; name: "text.book.closed.fill"; color: root.glyph }
                            SymbolGlyph { width: 7; height: 11; anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; color: root.glyph }
                        }
                    }

                    Item {
                        id: recordButton
                        objectName: "recordButton"
                        width: 61
                        height: 33
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter

                        Rectangle {
                            objectName: "recordIdle"
                            anchors.fill: parent
                            visible: !root.isRecording
                            radius: height / 2
                            color: root.keyFill
                            SonaTriangle { anchors.centerIn: parent; width: 16; height: 16; color: root.glyph }
                        }
                        Item {
                            objectName: "recordActive"
                            anchors.fill: parent
                            visible: root.isRecording
                            Rectangle {
                                anchors.fill: parent
                                radius: height / 2
                                color: "transparent"
                                border.width: 1.5
                                border.color: TutorialColors.recordRing(root.dark)
                            }
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 4
                                radius: height / 2
                                color: TutorialColors.recordFill(root.dark)
                            }
                            SymbolGlyph {
                                anchors.centerIn: parent
                                width: 17
                                height: 17
                                name: "waveform.mid"
                                color: TutorialColors.recordGlyph(root.dark)
                            }
                        }
                        TapHandler { onTapped: root.isRecording = !root.isRecording }
                        MockTapIndicator {
                            objectName: "recordTap"
                            anchors.centerIn: parent
                            visible: root.tappedControl === MockKeyboard.ActionButton
                            step: root.tapStep
                            isAnimating: root.tapIsAnimating
                            dark: root.dark
                        }
                    }
                }

                Row {
                    objectName: "suggestionBar"
                    anchors.fill: parent
                    visible: !root.sonaToolbarIsEnabled
                    Repeater {
                        model: [qsTr("Sonavr..."), qsTr("is"), qsTr("cool")]
                        Text {
                            required property string modelData
                            width: parent.width / 3
                            height: parent.height
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: modelData
                            font.pixelSize: 17
                            color: TutorialColors.suggestionText
                        }
                    }
                }
            }

            Column {
                objectName: "keyBlock"
                width: parent.width
                spacing: 7

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 7
                    Repeater {
                        model: root.row1Keys
                        MockKeyboardKey { required property string modelData; text: modelData; width: root.keyWidth; height: root.keyHeight; dark: root.dark }
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 7
                    Repeater {
                        model: root.row2Keys
                        MockKeyboardKey { required property string modelData; text: modelData; width: root.keyWidth; height: root.keyHeight; dark: root.dark }
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 7
                    MockKeyboardKey { text: "⇧"; width: root.keyWidth * 1.55; height: root.keyHeight; dark: root.dark }
                    Repeater {
                        model: root.row3Keys
                        MockKeyboardKey { required property string modelData; text: modelData; width: root.keyWidth; height: root.keyHeight; dark: root.dark }
                    }
                    MockKeyboardKey { text: "⌫"; width: root.keyWidth * 1.55; height: root.keyHeight; dark: root.dark }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 7
                    MockKeyboardKey { text: "123"; width: root.keyWidth * 2; height: root.keyHeight; dark: root.dark }
                    MockKeyboardKey { text: "☺︎"; width: root.keyWidth; height: root.keyHeight; dark: root.dark }
                    MockKeyboardKey { text: " "; width: root.keyWidth * 6; height: root.keyHeight; dark: root.dark }
                    MockKeyboardKey { text: "return"; width: root.keyWidth * 2; height: root.keyHeight; dark: root.dark }
                }
            }

            Item {
                objectName: "iconBar"
                width: parent.width
                height: root.barHeight

                Item {
                    id: globe
                    objectName: "globeButton"
                    x: 30
                    width: 30
                    height: 30
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolGlyph { anchors.fill: parent; name: "globe"; color: root.iconGray }
                    TapHandler { onTapped: root.modalIsPresented = !root.modalIsPresented }
                    MockTapIndicator {
                        objectName: "globeTap"
                        anchors.centerIn: parent
                        visible: root.tappedControl === MockKeyboard.Globe
                        step: root.tapStep
                        isAnimating: root.tapIsAnimating
                        dark: root.dark
                    }
                }
                Item {
                    objectName: "micButton"
                    x: parent.width - 30 - width
                    width: 30
                    height: 30
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: root.selectedLanguage === MockKeyboard.Sonavra ? 0 : 1
                    SymbolGlyph { anchors.fill: parent; name: "mic"; color: root.iconGray }
                    TapHandler { onTapped: root.sonaToolbarIsEnabled = !root.sonaToolbarIsEnabled }
                }
            }
        }

        MockKeyboardSelectionModal {
            objectName: "selectionModal"
            visible: root.modalIsPresented
            x: 10
            y: parent.height - 50 - height
            dark: root.dark
            selectedLanguage: root.selectedLanguage
            selectedLayout: root.selectedLayout
            tappedControl: root.tappedControl
            tappedLanguage: root.tappedLanguage
            tapStep: root.tapStep
            tapIsAnimating: root.tapIsAnimating
            onLanguageChosen: language => root.selectedLanguage = language
            onLayoutChosen: layout => root.selectedLayout = layout
        }
    }
}
