import QtQuick
import Sonavra.Components

// A row's leading symbol, always the size of the "keyboard" symbol so labels line up.
SymbolIcon {
    pointSize: Theme.callout * 1.25
    color: Theme.labelPrimary
    opacity: 0.3
}
