import QtQuick
import QtQuick.Shapes
import Sonavra.Components

// A provider's square tile: its brand colour and mark, a symbol for the organisation's own
// models and for a custom endpoint, and a veil with a lock or warning for `status`. Drawn in
// the largest square that fits.
Item {
    id: root

    enum Status { None, Locked, Warning }

    property string providerId: "sonavra"
    // The provider's fields as the model names them; the built-in record's by default.
    property string providerName: builtIn.providerName
    property string providerHost: builtIn.providerHost
    property bool plainScheme: builtIn.plainScheme
    property real cornerRadius: 0
    property bool isWhisperModel: false
    property bool isOrganization: false
    property bool isDimmed: false
    property int status: IntelligenceLogo.None
    readonly property real side: Math.min(width, height)

    implicitWidth: 40
    implicitHeight: 40

    ProviderLogoStyle {
        id: builtIn
        Component.onCompleted: useBuiltIn(root.providerId)
    }
    ProviderLogoStyle {
        id: look
        providerId: root.providerId
        providerName: root.providerName
        providerHost: root.providerHost
        plainScheme: root.plainScheme
        isWhisperModel: root.isWhisperModel
        isOrganization: root.isOrganization
    }

    Item {
        id: tile
        objectName: "logoTile"
        anchors.centerIn: parent
        width: root.side
        height: root.side

        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            visible: !look.gradientTile
            color: look.tile
            opacity: root.isDimmed ? 0.5 : 1
        }
        Shape {
            objectName: "logoGradient"
            anchors.fill: parent
            visible: look.gradientTile
            opacity: root.isDimmed ? 0.5 : 1
            ShapePath {
                strokeWidth: -1
                fillGradient: ConicalGradient {
                    centerX: tile.width / 2
                    centerY: tile.height / 2
                    angle: 0
                    GradientStop { position: 0; color: Theme.intelligenceWheel[0] }
                    GradientStop { position: 0.25; color: Theme.intelligenceWheel[1] }
                    GradientStop { position: 0.5; color: Theme.intelligenceWheel[2] }
                    GradientStop { position: 0.75; color: Theme.intelligenceWheel[3] }
                    GradientStop { position: 1; color: Theme.intelligenceWheel[0] }
                }
                PathSvg {
                    readonly property real w: tile.width
                    readonly property real h: tile.height
                    readonly property real r: Math.min(root.cornerRadius, w / 2, h / 2)
                    path: "M %1 0 H %2 A %3 %3 0 0 1 %4 %3 V %5 A %3 %3 0 0 1 %2 %6 H %1 A %3 %3 0 0 1 0 %5 V %3 A %3 %3 0 0 1 %1 0 Z"
                          .arg(r).arg(w - r).arg(r).arg(w).arg(h - r).arg(h)
                }
            }
        }

        SymbolIcon {
            objectName: "logoSymbol"
            anchors.centerIn: parent
            visible: look.symbol !== ""
            width: root.side * look.glyphScale
            height: width
            name: look.symbol
            color: root.status === IntelligenceLogo.None ? look.glyph : "black"
        }
        Text {
            objectName: "logoMonogram"
            anchors.centerIn: parent
            visible: look.symbol === ""
            text: look.monogram
            font.pixelSize: root.side * look.glyphScale * 0.42
            font.weight: Font.Bold
            color: root.status === IntelligenceLogo.None ? look.monogramColor : "black"
        }

        Rectangle {
            objectName: "logoBadge"
            anchors.fill: parent
            visible: root.status !== IntelligenceLogo.None
            radius: root.cornerRadius
            color: Qt.rgba(0, 0, 0, 0.3)
            SymbolIcon {
                anchors.centerIn: parent
                width: root.side * (root.status === IntelligenceLogo.Locked ? 0.48 : 0.4)
                height: width
                name: root.status === IntelligenceLogo.Locked ? "lock.fill" : "exclamationmark.triangle.fill"
                color: Qt.alpha(Theme.pureWhite, 0.75)
            }
        }
    }
}
