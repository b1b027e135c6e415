import QtQuick
import QtQuick.Controls.Basic as Basic
import Sonavra.Components
import Sonavra.ModelsModes

// The spoken language of one mode: the languages its voice model speaks, those the user's
// preferred languages suggest in the first card and all others in the second, filtered by the
// search field at the bottom. A tap chooses the language (saved through the mode manager after
// half a second) and clears the search. `plain` is the sheet look of the header.
HeaderScreen {
    id: root

    property string modeKey
    property alias preferredLanguages: choices.preferredLanguages
    readonly property alias choices: choices

    title: qsTr("Language")

    LanguageChoices {
        id: choices
        modeKey: root.modeKey
    }

    Basic.ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOff
        Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff

        Column {
            width: scroll.availableWidth
            topPadding: 16
            bottomPadding: 16 + bar.height
            spacing: 12

            Repeater {
                model: [
                    { name: "suggestedLanguages", rows: choices.suggested, always: false },
                    { name: "otherLanguages", rows: choices.others, always: true }
                ]
                LazyGroupedListContainer {
                    id: card
                    required property var modelData
                    objectName: modelData.name
                    x: 16
                    width: parent.width - 32
                    visible: modelData.always || modelData.rows.length > 0
                    model: modelData.rows
                    delegate: LazyGroupedRow {
                        id: row
                        required property var modelData
                        SelectionRow {
                            objectName: "languageRow"
                            width: parent.width
                            label: row.modelData.name
                            isSelected: choices.selectedLanguage === row.modelData.id
                            onClicked: {
                                // Choosing also clears the search; the keyboard goes away.
                                choices.select(row.modelData.id)
                                row.forceActiveFocus()
                            }
                        }
                    }
                }
            }
        }
    }

    BottomBar {
        id: bar
        BottomSearchField {
            id: search
            objectName: "languageSearch"
            width: parent.width
            placeholder: qsTr("Search")
            text: choices.searchText
            onTextEdited: (text) => choices.searchText = text
        }
    }
}
