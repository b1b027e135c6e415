import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Sonavra.Components
import Sonavra.Settings
import Sonavra.Foundation

// The hero card's artwork over the sky of `time`: words per minute, minutes saved against
// typing and the most used mode. On screen with rounded corners; in the share image square,
// with the brand mark.
Item {
    id: root

    property var summary: ({ rawWords: 0, totalDuration: 0 })
    property string mode: ""
    property date time: new Date()
    property real cornerRadius: 26
    property bool showsWatermark: false

    readonly property int wordsPerMinute: StatsFormat.wordsPerMinute(summary.rawWords, summary.totalDuration)
    readonly property int minutesSaved: StatsFormat.minutesSaved(summary.rawWords, summary.totalDuration)
    // The figures' white, a hair darker than the captions' (the top of their gradient).
    readonly property color figureColor: Theme.statsFigure
    // What shows outside the rounded corners: the page behind the card.
    property color cornerColor: Theme.surfaceBase

    implicitWidth: 370
    implicitHeight: 463

    Item {
        id: frame
        // 370 : 463, as large as fits.
        readonly property real ratio: 370 / 463
        width: Math.min(root.width, root.height * ratio)
        height: width / ratio
        anchors.centerIn: parent
        clip: true

        AtmosphericSky {
            objectName: "heroSky"
            anchors.fill: parent
            time: root.time
        }

        ColumnLayout {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 20
            spacing: 12

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Text {
                        text: qsTr("Words per minute")
                        font.pixelSize: Theme.subheadline
                        font.weight: Font.Medium
                        color: Theme.pureWhite
                    }
                    Text {
                        objectName: "wordsPerMinute"
                        text: StatsFormat.heroNumber(root.wordsPerMinute)
                        font.pixelSize: 110
                        font.weight: Font.Medium
                        font.letterSpacing: -5
                        color: root.figureColor
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 55
                        maximumLineCount: 1
                        Layout.maximumWidth: frame.width - 40 - 130
                    }
                }
                Item { Layout.fillWidth: true }
                ColumnLayout {
                    spacing: 4
                    Layout.alignment: Qt.AlignBottom
                    Layout.bottomMargin: 16
                    Text {
                        objectName: "minutesSaved"
                        text: StatsFormat.heroNumber(root.minutesSaved)
                        font.pixelSize: 28
                        font.weight: Font.Medium
                        color: root.figureColor
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 14
                        maximumLineCount: 1
                        Layout.alignment: Qt.AlignRight
                    }
                    Text {
                        objectName: "minutesCaption"
                        text: root.minutesSaved === 1 ? qsTr("Minute saved") : qsTr("Minutes saved")
                        font.pixelSize: Theme.subheadline
                        font.weight: Font.Medium
                        color: Theme.pureWhite
                        Layout.alignment: Qt.AlignRight
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: Qt.rgba(1, 1, 1, 0.25)
            }
            ColumnLayout {
                objectName: "modeBlock"
                visible: root.mode !== ""
                spacing: 8
                Text {
                    text: qsTr("Your most used mode")
                    font.pixelSize: Theme.subheadline
                    font.weight: Font.Medium
                    color: Theme.pureWhite
                }
                Text {
                    objectName: "modeName"
                    text: root.mode
                    textFormat: Text.PlainText
                    font.pixelSize: 28
                    font.weight: Font.DemiBold
                    color: root.figureColor
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 14
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.maximumWidth: frame.width - 40
                }
            }
        }

        Row {
            objectName: "watermark"
            visible: root.showsWatermark
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            SonaTriangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 12.8
                color: Theme.pureWhite
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "sonavra"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.pureWhite
            }
        }

        // Rounds the corners by covering what lies outside them with the colour behind the card.
        Shape {
            objectName: "heroCorners"
            anchors.fill: parent
            visible: root.cornerRadius > 0
            ShapePath {
                strokeWidth: -1
                fillColor: root.cornerColor
                fillRule: ShapePath.OddEvenFill
                PathSvg {
                    readonly property real w: frame.width
                    readonly property real h: frame.height
                    readonly property real r: Math.min(root.cornerRadius, w / 2, h / 2)
                    path: ("M 0 0 H %1 V %2 H 0 Z "
                           + "M %3 0 H %4 A %3 %3 0 0 1 %1 %3 V %5 A %3 %3 0 0 1 %4 %2 H %3 A %3 %3 0 0 1 0 %5 V %3 A %3 %3 0 0 1 %3 0 Z")
                          .arg(w).arg(h).arg(r).arg(w - r).arg(h - r)
                }
            }
        }

        Rectangle {
            objectName: "heroBorder"
            anchors.fill: parent
            visible: root.cornerRadius > 0
            radius: root.cornerRadius
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
        }
    }
}
