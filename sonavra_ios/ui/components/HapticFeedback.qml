import QtQuick
import Sonavra.Components

// Plays `haptic` on every change of `trigger` (with `onlyWhenTrue`, only on changes to true),
// unless the user's haptics preference is "Off". A value set to what it already holds is no
// change and plays nothing.
QtObject {
    property int haptic: Haptics.Tap
    property bool trigger: false
    property bool onlyWhenTrue: false

    onTriggerChanged: {
        if (!onlyWhenTrue || trigger)
            Haptics.play(haptic)
    }
}
