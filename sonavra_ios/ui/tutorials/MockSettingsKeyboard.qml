import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The Settings page where the app's keyboard is turned on: the app's switch, then the
// "Allow Full Access" row with its own switch, the privacy paragraph and the privacy
// button. While animating, a marker taps the two switches in a 7.5 s loop of five phases:
// rest, pause, tap the app's switch (the Full Access row appears), tap Full Access, hold.
Item {
    id: root

    enum Control { None, SonavraToggle, FullAccessToggle }

    property bool privacyModalIsDisplayed: false
    property bool isAnimating: false
    property bool dark: Theme.dark
    // Where "About Third-Party Keyboards & Privacy..." leads; the owner sets the help page.
    property string privacyArticleUrl

    // Player steps: 0 A (all off), 1 B (pause), 2 C touch, 3 C lift, 4 D touch, 5 D lift, 6 E.
    readonly property int phase: loop.step
    readonly property bool isSonavraOn: phase >= 3
    readonly property bool isFullAccessRowExpanded: phase >= 3
    readonly property bool isFullAccessOn: phase >= 5
    readonly property int tappedControl: phase === 2 || phase === 3 ? MockSettingsKeyboard.SonavraToggle
                                       : phase === 4 || phase === 5 ? MockSettingsKeyboard.FullAccessToggle : MockSettingsKeyboard.None
    readonly property int tapStep: phase === 2 || phase === 4 ? MockTapIndicator.Touch
                                 : phase === 3 || phase === 5 ? MockTapIndicator.Lift : MockTapIndicator.Idle
    readonly property color labelColor: TutorialColors.label(dark)
    readonly property color tint: TutorialColors.blue(dark)

    StepPlayer {
        id: loop
        objectName: "keyboardSettingsLoop"
        running: root.isAnimating
        initialStep: 0
        durations: [Motion.longDuration, Motion.longDuration, Motion.mediumDuration, Motion.mediumDuration,
                    Motion.mediumDuration, Motion.mediumDuration, Motion.longDuration]
    }

    component MockSwitch: Rectangle {
        id: sw
        property bool on: false
        width: 51
        height: 31
        radius: height / 2
        color: on ? root.tint : TutorialColors.switchOffTrack(root.dark)
        Behavior on color { enabled: Motion.animated; ColorAnimation { duration: 250 } }
        Rectangle {
            width: 27
            height: 27
            radius: 13.5
            y: 2
            x: sw.on ? sw.width - width - 2 : 2
            color: "white"
            Behavior on x { enabled: Motion.animated; StepAnimation {} }
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 16

        Text {
            objectName: "keyboardsHeading"
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 12
            text: qsTr("Keyboards")
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: root.labelColor
        }

        Rectangle {
            objectName: "switchCard"
            x: 12
            width: parent.width - 24
            height: card.implicitHeight + 20
            radius: 20
            color: root.dark ? Qt.rgba(1, 1, 1, 0.1) : "white"
            Behavior on height { enabled: Motion.animated; StepAnimation {} }
            clip: true

            Column {
                id: card
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 10

                Item {
                    width: parent.width
                    height: 31
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Sonavra"
                        font.pixelSize: 17
                        color: root.labelColor
                    }
                    MockSwitch {
                        id: sonavraSwitch
                        objectName: "sonavraSwitch"
                        anchors.right: parent.right
                        on: root.isSonavraOn
                    }
                    MockTapIndicator {
                        objectName: "sonavraTap"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.tappedControl === MockSettingsKeyboard.SonavraToggle
                        step: root.tapStep
                        dark: root.dark
                    }
                }
                Rectangle {
                    objectName: "fullAccessSeparator"
                    visible: root.isFullAccessRowExpanded
                    width: parent.width
                    height: 1
                    color: TutorialColors.settingsSeparator(root.dark)
                }
                Item {
                    objectName: "fullAccessRow"
                    visible: root.isFullAccessRowExpanded
                    width: parent.width
                    height: 31
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        Rectangle {
                            width: 28
                            height: 28
                            radius: 7
                            color: TutorialColors.settingsIconFill(root.dark)
                            SymbolGlyph { anchors.centerIn: parent; width: 16; height: 16; name: "keyboard.fill"; color: "white" }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Allow Full Access"
                            font.pixelSize: 17
                            color: root.labelColor
                        }
                    }
                    MockSwitch {
                        id: fullAccessSwitch
                        objectName: "fullAccessSwitch"
                        anchors.right: parent.right
                        on: root.isFullAccessOn
                    }
                    MockTapIndicator {
                        objectName: "fullAccessTap"
                        anchors.centerIn: fullAccessSwitch
                        visible: root.tappedControl === MockSettingsKeyboard.FullAccessToggle
                        step: root.tapStep
                        dark: root.dark
                    }
                }
            }
        }

        Text {
            objectName: "privacyParagraph"
            x: 24
            width: parent.width - 48
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            font.pixelSize: 11
            color: TutorialColors.faded(root.labelColor, 0.5)
            linkColor: root.tint
            text: "When using one of these keyboards, the keyboard can access all the data you type. "
                  + "<a href=\"" + root.privacyArticleUrl + "\"><font color=\"" + root.tint + "\">About Third-Party Keyboards &amp; Privacy...</font></a>"
            onLinkActivated: link => { if (link.length > 0) Qt.openUrlExternally(link) }
        }
    }

    Item {
        objectName: "privacyButton"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: privacyLabel.implicitWidth
        height: privacyLabel.implicitHeight + 14
        Row {
            id: privacyLabel
            anchors.centerIn: parent
            spacing: 8
            SymbolGlyph { width: 15; height: 15; anchors.verticalCenter: parent.verticalCenter; name: "person.badge.shield.checkmark.fill"; color: root.tint }
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Learn how we protect your privacy"); font.pixelSize: 13; color: root.tint }
        }
        TapHandler { onTapped: root.privacyModalIsDisplayed = !root.privacyModalIsDisplayed }
    }
}
