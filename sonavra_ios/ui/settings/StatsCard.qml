import QtQuick
import QtQuick.Layouts
import Sonavra.Components

// A card of the statistics screen: 20 points inside a 26-radius surface, full width.
ContentCard {
    topInset: 20
    leftInset: 20
    bottomInset: 20
    rightInset: 20
    cornerRadius: 26
    Layout.fillWidth: true
}
