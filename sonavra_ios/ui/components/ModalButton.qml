import QtQuick
import Sonavra.Components
import QtQuick.Layouts

// A card button: a press runs `triggered` (the caller's action), then `aboutToDismiss` (the
// card contents that extend every action listen to it), then closes the modal it stands in. Outside a
// modal the closing does nothing. `role` Back and Cancel are the ready-made buttons that only
// close.
SonaButton {
    id: root

    enum Role { Custom, Back, Cancel }

    property int role: ModalButton.Custom
    readonly property bool isModalButton: true

    signal triggered()
    signal aboutToDismiss()

    function dismissModal() {
        for (let item = parent; item; item = item.parent) {
            if (item.modalScope === true) {
                item.dismissModal()
                return
            }
        }
    }

    text: role === ModalButton.Back ? qsTr("Back") : role === ModalButton.Cancel ? qsTr("Cancel") : ""
    appearance: role === ModalButton.Custom ? SonaButton.Primary : SonaButton.Secondary
    layout: SonaButton.FullWidth
    Layout.fillWidth: layout === SonaButton.FullWidth
    Layout.preferredWidth: layout === SonaButton.FullWidth ? 1 : implicitWidth

    onClicked: {
        triggered()
        aboutToDismiss()
        dismissModal()
    }
}
