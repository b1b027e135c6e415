import QtQuick
import Sonavra.Components
import Sonavra.Tutorials

// The text cursor of a mocked text field.
Rectangle {
    property bool dark: Theme.dark
    width: 3
    height: 24
    radius: 2
    color: TutorialColors.blue(dark)
}
