import QtQuick
import QtQuick.Layouts
import Sonavra.Components
import Sonavra.State
import Sonavra.Settings

// The user's vocabulary: words and replacements in one list, a search field that also seeds a
// new word, the editor card, and a selection mode with bulk delete.
HeaderScreen {
    id: root
    objectName: "vocabularyView"

    property string userInput: ""
    property var recentIDs: []
    property bool selectIsPresented: false
    property var selection: ({})
    // "edit" or "bulkDelete"; `editedItem` is the item the editor opened.
    property string modalItem: ""
    property var editedItem: null
    property bool itemToggled: false

    readonly property int selectedCount: Object.keys(selection).length
    readonly property bool allSelected: displayed.count > 0 && selectedCount === displayed.count
        && Array.from(displayed.itemIds).every(id => root.selection[id] !== undefined)

    // The settings' list, read through a plain reference.
    readonly property var vocabularySource: SettingsManager.vocabularyItems
    VocabularyList {
        id: displayed
        objectName: "displayedItems"
        source: root.vocabularySource
        searchText: root.userInput
        recentIds: root.recentIDs
    }

    function addRecentID(id) {
        const next = [id]
        for (const x of root.recentIDs) {
            if (x !== id)
                next.push(x)
        }
        recentIDs = next
    }
    function deleteItem(item) {
        if (item.kind === VocabularyItemKind.Replacement)
            SettingsManager.deleteReplacement(item.itemId)
        else
            SettingsManager.removeVocabularyWord(item.word)
    }
    function toggleSelection(item) {
        itemToggled = !itemToggled
        const next = Object.assign({}, selection)
        if (next[item.itemId] !== undefined)
            delete next[item.itemId]
        else
            next[item.itemId] = item
        selection = next
    }
    function toggleSelectAll() {
        if (allSelected) {
            selection = {}
            return
        }
        const next = {}
        for (let row = 0; row < displayed.count; ++row) {
            const item = displayed.itemAt(row)
            next[item.itemId] = item
        }
        selection = next
    }
    function deleteSelection() {
        for (const id in selection)
            deleteItem(selection[id])
        selectIsPresented = false
        selection = {}
    }
    function toggleSelectionMode() {
        selection = {}
        selectIsPresented = !selectIsPresented
        if (selectIsPresented)
            root.forceActiveFocus()
    }
    function openEditor(item) {
        editedItem = item
        modalItem = "edit"
    }
    function addTapped() {
        openEditor({ itemId: "vocab-" + userInput.trim(), kind: VocabularyItemKind.Vocabulary, word: userInput.trim(), original: "", with: "" })
    }

    title: qsTr("Vocabulary")
    trailing: Component {
        HapticButton {
            objectName: "selectButton"
            haptic: Haptics.Tap
            implicitHeight: 44
            contentItem: Text {
                text: root.selectIsPresented ? qsTr("Done") : qsTr("Select")
                font.pixelSize: Theme.body
                color: Theme.labelSecondary
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.toggleSelectionMode()
        }
    }

    ModalHost {
        id: modalHost
        anchors.fill: parent
        isDisplayed: root.modalItem !== ""
        cardAlignment: root.modalItem === "edit" ? Qt.AlignBottom : Qt.AlignVCenter
        onDismissed: root.modalItem = ""
        card: root.modalItem === "edit" ? editorCard : bulkDeleteCard

        MouseArea {
            anchors.fill: parent
            onClicked: root.forceActiveFocus()
        }

        Flickable {
            id: list
            objectName: "vocabularyList"
            anchors.fill: parent
            anchors.bottomMargin: bar.height
            interactive: displayed.count > 0
            contentHeight: rows.implicitHeight + 32
            clip: true

            Column {
                id: rows
                x: 24
                y: 16
                width: list.width - 48
                spacing: 20
                Repeater {
                    model: displayed.items
                    delegate: HapticButton {
                        id: row
                        // The row's roles ("with" is a word the language keeps for itself).
                        required property var model
                        readonly property var modelData: ({ itemId: model.itemId, kind: model.kind, word: model.word,
                                                            original: model.original, with: model["with"] })
                        objectName: "vocabularyRow"
                        width: rows.width
                        haptic: root.selectIsPresented ? Haptics.Select : Haptics.Tap
                        implicitHeight: contentItem.implicitHeight + 12
                        onClicked: {
                            if (root.selectIsPresented)
                                root.toggleSelection(modelData)
                            else
                                root.openEditor(modelData)
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            CheckmarkToggle {
                                objectName: "rowCheckmark"
                                visible: root.selectIsPresented
                                isOn: root.selection[row.modelData.itemId] !== undefined
                                onToggled: root.toggleSelection(row.modelData)
                            }
                            Text {
                                objectName: "rowText"
                                textFormat: Text.RichText
                                text: TextHighlight.html(row.modelData.kind === VocabularyItemKind.Replacement ? row.modelData.original : row.modelData.word,
                                                         root.userInput, Qt.alpha(Theme.accentBlue, 0.2))
                                font.pixelSize: Theme.body
                                color: Theme.labelPrimary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Layout.maximumWidth: rows.width * (row.modelData.kind === VocabularyItemKind.Replacement ? 0.42 : 1)
                            }
                            Rectangle {
                                visible: row.modelData.kind === VocabularyItemKind.Replacement
                                implicitWidth: 26
                                implicitHeight: 26
                                radius: 5.23
                                color: Theme.fillQuaternary
                                SymbolIcon {
                                    anchors.centerIn: parent
                                    name: "arrow.right"
                                    pointSize: 15
                                    color: Theme.labelSecondary
                                }
                            }
                            Text {
                                objectName: "rowWith"
                                visible: row.modelData.kind === VocabularyItemKind.Replacement
                                textFormat: Text.RichText
                                text: TextHighlight.html(row.modelData.with, root.userInput, Qt.alpha(Theme.accentBlue, 0.2))
                                font.pixelSize: Theme.body
                                color: Theme.labelPrimary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Layout.maximumWidth: rows.width * 0.42
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
            }
        }

        Item {
            id: bar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.controlHeight + 32

            RowLayout {
                visible: !root.selectIsPresented
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12
                BottomSearchField {
                    objectName: "searchField"
                    Layout.fillWidth: true
                    // The field writes its own text as the user types; the reset after an
                    // added item must still reach it.
                    Binding on text { value: root.userInput }
                    placeholder: qsTr("Search")
                    onTextEdited: text => root.userInput = text
                }
                SonaButton {
                    objectName: "addButton"
                    appearance: SonaButton.Primary
                    layout: SonaButton.Circle
                    symbol: "plus"
                    onClicked: root.addTapped()
                }
            }
            RowLayout {
                visible: root.selectIsPresented
                anchors.fill: parent
                anchors.margins: 16
                SonaButton {
                    objectName: "selectAllButton"
                    appearance: SonaButton.Toolbar
                    layout: SonaButton.Compact
                    text: root.allSelected ? qsTr("Deselect all") : qsTr("Select all")
                    onClicked: root.toggleSelectAll()
                }
                Item { Layout.fillWidth: true }
                SonaButton {
                    objectName: "trashButton"
                    appearance: SonaButton.ToolbarDestructive
                    layout: SonaButton.Compact
                    symbol: "trash"
                    enabled: root.selectedCount > 0
                    onClicked: root.modalItem = "bulkDelete"
                }
            }
        }
    }

    Component {
        id: editorCard
        VocabularyModal {
            item: root.editedItem
            hasDelete: true
            onCreated: id => { root.addRecentID(id); root.userInput = "" }
            onDeleteRequested: { root.deleteItem(root.editedItem); modalHost.dismissModal() }
            onCloseRequested: modalHost.dismissModal()
        }
    }

    Component {
        id: bulkDeleteCard
        AlertModal {
            objectName: "bulkDeleteAlert"
            symbol: "trash.fill"
            title: root.selectedCount === 1 ? qsTr("Remove 1 item?") : qsTr("Remove %1 items?").arg(root.selectedCount)
            message: qsTr("These items will be removed from your vocabulary list. You can add them back later.")
            ModalButton { role: ModalButton.Back }
            ModalButton {
                objectName: "confirmDelete"
                text: qsTr("Delete")
                appearance: SonaButton.Danger
                onTriggered: root.deleteSelection()
            }
        }
    }
}
