// The vocabulary screen and its editor over a real settings store: the list, search, adding,
// editing, refusing blank text, bulk delete, and every state for the gallery.
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "foundation/records/Settings.h"
#include "support/QtPrinters.h"
#include "shell/stores/SettingsManager.h"

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// The fixture comes before the rig, so the settings store outlives the view that shows it. Seeding
// happens before the view is loaded, so these entries count as existing ones and are sorted,
// unlike items added later in a test. They are stored out of order on purpose of the sorting
// check: "Kubernetes" goes in before "acme".
struct Vocabulary
{
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;

    explicit Vocabulary(bool seeded = true)
    {
        if (seeded) {
            settings().addVocabularyWord("Kubernetes");
            settings().addVocabularyWord("acme");
            settings().saveReplacement(Replacement::make("gonna", "going to"));
        }
        rig.addImport("Sonavra.Settings");
        root = rig.load("VocabularyView { anchors.fill: parent }");
    }
    SettingsManager &settings() { return fixture.settingsManager(); }
    // Settles first, so a change just made is already in the list. Only visible rows are read, in
    // their order on screen.
    QStringList rows()
    {
        rig.settle();
        QStringList texts;
        for (QQuickItem *row : rig.findVisible("vocabularyRow")) {
            QString text = row->findChild<QQuickItem *>("rowText")->property("text").toString();
            // Strips markup from the row text so that tests can compare plain words: "<b>ac</b>me"
            // would read as "acme".
            text.remove(QRegularExpression("<[^>]*>"));
            texts << text;
        }
        return texts;
    }
    // Looked up on each call and not kept, because the card comes and goes. Null means that it is
    // closed.
    QQuickItem *modal() { return rig.find("vocabularyModal"); }
    // Writes the view's property directly and so skips the search field. The test that types by
    // hand covers the field itself.
    void search(const QString &text)
    {
        root->setProperty("userInput", text);
        rig.settle();
    }
    // The card must be open, as its property is set without a null check.
    void typeWord(const QString &text)
    {
        modal()->setProperty("word", text);
        rig.settle();
    }
};

} // namespace

TEST(VocabularyView, ListsWordsAndReplacementsSortedAndFiltersByEitherText)
{
    Vocabulary v;
    // The order ignores case. Sorted by character code, "Kubernetes" would come first, since
    // capitals precede small letters.
    EXPECT_EQ(v.rows(), (QStringList{"acme", "gonna", "Kubernetes"}));
    v.rig.saveBoth("settings", "vocabularyView", "list");

    const struct
    {
        const char *query;
        QStringList rows;
    } cases[] = {
        {"going", {"gonna"}}, // a replacement is found by its `with` text too
        {"KUBE", {"Kubernetes"}},
        {" acme", {}}, // filtered as typed, spaces included
        {"zzz", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        v.search(c.query);
        EXPECT_EQ(v.rows(), c.rows);
    }
    // Matches "gonna" alone and is there for the gallery picture.
    v.search("o");
    v.rig.saveBoth("settings", "vocabularyView", "search");
}

TEST(VocabularyView, AnEmptyVocabularyIsBlankAndCannotDelete)
{
    Vocabulary v(false);
    EXPECT_TRUE(v.rows().isEmpty());
    EXPECT_FALSE(v.rig.find("vocabularyList")->property("interactive").toBool());
    v.rig.saveBoth("settings", "vocabularyView", "empty");
    // Select all is pressed with nothing to select: the count stays 0, and so the trash stays
    // disabled.
    v.rig.click("selectButton");
    v.rig.click("selectAllButton");
    EXPECT_EQ(v.root->property("selectedCount").toInt(), 0);
    EXPECT_FALSE(v.rig.find("trashButton")->isEnabled());
}

TEST(VocabularyView, AddingSeedsTheTrimmedSearchTextAndPutsNewItemsOnTop)
{
    Vocabulary v;
    // The spaces around the word matter: the filter uses them as typed, while the card must open
    // with the bare "zebra".
    v.search("  zebra  ");
    v.rig.click("addButton");
    ASSERT_TRUE(v.modal());
    EXPECT_EQ(v.modal()->property("title"), "New word");
    EXPECT_EQ(v.modal()->property("word"), "zebra");
    EXPECT_FALSE(ScreenRig::isShown(v.rig.find("deleteButton")));
    v.rig.saveBoth("settings", "vocabularyModal", "newWord");
    // The screen and the card each have a button named "addButton". The last visible one is the
    // card's, which is the one that stores the item.
    v.rig.click(v.rig.findVisible("addButton").last());
    EXPECT_TRUE(v.settings().vocabulary().contains("zebra"));
    EXPECT_EQ(v.root->property("userInput"), "");
    EXPECT_EQ(v.modal()->property("word"), ""); // the card stays open for the next word

    // A second item, a replacement, goes above the first.
    v.typeWord("btw");
    // Turns the new word into a replacement within the same card, keeping "btw" as the text to be
    // replaced.
    v.rig.click("stepButton");
    EXPECT_EQ(v.modal()->property("title"), "New replacement");
    EXPECT_FALSE(v.rig.findVisible("addButton").last()->isEnabled()); // no replacement text yet
    v.modal()->setProperty("replacementText", " by the way\n");
    v.rig.settle();
    v.rig.saveBoth("settings", "vocabularyModal", "newReplacement");
    v.rig.click(v.rig.findVisible("addButton").last());
    // The seeded "gonna" and the new "btw" make two. It must hold before the last one is read.
    ASSERT_EQ(v.settings().settings().replacements.size(), 2);
    EXPECT_EQ(v.settings().settings().replacements.last().with, " by the way\n"); // stored as typed
    v.rig.click("closeButton");
    // The two items added in this session stand on top, newest first. The three seeded ones follow
    // in sorted order.
    EXPECT_EQ(v.rows(), (QStringList{"btw", "zebra", "acme", "gonna", "Kubernetes"}));
}

// Typed into the search field by hand, the search seeds the new word; once it is stored the
// field is empty again along with the filter, so the two never disagree.
TEST(VocabularyView, TheSearchFieldIsClearedWithTheFilterOnceATypedWordIsAdded)
{
    Vocabulary v;
    // The outer item and the input inside it share one name. findChild() looks only at
    // descendants, so it returns the inner one, which takes the click and the keys.
    QQuickItem *field = v.rig.find("searchField")->findChild<QQuickItem *>("searchField");
    ASSERT_TRUE(field);
    v.rig.click(field);
    v.rig.type("zeb");
    EXPECT_EQ(v.rows(), QStringList{}) << "nothing holds zeb yet";
    v.rig.click("addButton");
    ASSERT_TRUE(v.modal());
    EXPECT_EQ(v.modal()->property("word"), "zeb");
    v.rig.click(v.rig.findVisible("addButton").last());
    v.rig.click("closeButton");
    EXPECT_TRUE(v.settings().vocabulary().contains("zeb"));
    EXPECT_EQ(field->property("text").toString(), "") << "the field shows the search the list is filtered by";
    // The three seeded entries and "zeb": with the filter cleared, the whole list is back.
    EXPECT_EQ(v.rows().size(), 4);

    // The next letter typed searches for itself alone.
    v.rig.click(field);
    // Had the old text stayed in the field, the search would now be for "zebk" and find nothing.
    v.rig.type("k");
    EXPECT_EQ(v.rows(), QStringList{"Kubernetes"});
}

TEST(VocabularyView, TextOfSpacesOnlyIsRefusedWithAMessage)
{
    const struct
    {
        const char *name;
        const char *open; // the row to open, or empty for a new item
        bool toReplacement;
    } cases[] = {
        {"newWord", "", false},
        {"newReplacement", "", true},
        {"existingWord", "acme", false},
        {"existingReplacement", "gonna", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store and view for each case, so no open card or changed entry carries over.
        Vocabulary v;
        // A copy of the settings from before the attempt, to compare with after it.
        const Settings before = v.settings().settings();
        if (QString(c.open).isEmpty()) {
            v.rig.click("addButton");
        } else {
            for (QQuickItem *row : v.rig.findVisible("vocabularyRow"))
                if (row->findChild<QQuickItem *>("rowText")->property("text").toString().contains(c.open))
                    v.rig.click(row);
        }
        ASSERT_TRUE(v.modal());
        if (c.toReplacement) {
            // The card is first given a valid word and moved on to the replacement step with its
            // text filled in. The blank word set below is then the only reason left to refuse.
            v.typeWord("x");
            v.rig.click("stepButton");
            v.modal()->setProperty("replacementText", "y");
        }
        v.typeWord("   ");
        EXPECT_TRUE(ScreenRig::isShown(v.rig.find("blankWordMessage")));
        EXPECT_EQ(v.rig.find("blankWordMessage")->property("text"), "A word or phrase needs more than spaces.");
        // A new item is stored with the card's add button, an existing one with the save button.
        QQuickItem *save = QString(c.open).isEmpty() ? v.rig.findVisible("addButton").last() : v.rig.find("saveButton");
        EXPECT_FALSE(save->isEnabled());
        // Clicks the disabled button all the same, to show that no change reaches the store that
        // way.
        v.rig.click(save);
        EXPECT_EQ(v.settings().vocabulary(), before.vocabulary);
        EXPECT_EQ(v.settings().settings().replacements.size(), before.replacements.size());
        if (QString(c.name) == "existingWord")
            v.rig.saveBoth("settings", "vocabularyModal", "blankWord");
    }
}

TEST(VocabularyView, EditingRenamesAndTheTrashDeletes)
{
    Vocabulary v;
    v.rig.click(v.rig.findVisible("vocabularyRow").first()); // acme
    EXPECT_EQ(v.modal()->property("title"), "Edit vocabulary");
    EXPECT_FALSE(v.rig.find("saveButton")->isEnabled()); // unchanged
    v.rig.saveBoth("settings", "vocabularyModal", "editWord");
    v.typeWord("  Acme Corp ");
    v.rig.click("saveButton");
    // The store has its own order, and only the view sorts: here "Kubernetes" comes first, while
    // the rows below begin with "Acme Corp". The spaces around the new text are gone.
    EXPECT_EQ(v.settings().vocabulary(), (QStringList{"Kubernetes", "Acme Corp"}));
    // Saving an edit closes the card, whereas adding a new item leaves it open.
    EXPECT_FALSE(v.modal());

    // After the rename the rows are "Acme Corp", "gonna" and "Kubernetes", so index 1 is the
    // replacement.
    v.rig.click(v.rig.findVisible("vocabularyRow").at(1)); // gonna
    EXPECT_EQ(v.modal()->property("title"), "Edit replacement");
    v.rig.saveBoth("settings", "vocabularyModal", "editReplacement");
    v.rig.click("deleteButton");
    EXPECT_TRUE(v.settings().settings().replacements.isEmpty());
    EXPECT_EQ(v.rows(), (QStringList{"Acme Corp", "Kubernetes"}));
}

TEST(VocabularyView, BulkDeleteRemovesExactlyTheSelection)
{
    Vocabulary v;
    v.rig.click("selectButton");
    // "gonna" and its text "going to" hold no e, so select all may take only the two rows the
    // filter leaves.
    v.search("e"); // acme, Kubernetes
    v.rig.click("selectAllButton");
    EXPECT_EQ(v.rig.find("selectAllButton")->property("text"), "Deselect all");
    v.rig.saveBoth("settings", "vocabularyView", "selection");
    // Clicking a selected row takes it out again. That leaves "Kubernetes" alone, so the button
    // offers to select all once more and the alert speaks of 1 item.
    v.rig.click(v.rig.findVisible("vocabularyRow").first());
    EXPECT_EQ(v.rig.find("selectAllButton")->property("text"), "Select all");
    v.rig.click("trashButton");
    EXPECT_EQ(v.rig.find("bulkDeleteAlert")->property("title"), "Remove 1 item?");
    v.rig.saveBoth("settings", "vocabularyView", "bulkDelete");
    v.rig.click("confirmDelete");
    EXPECT_EQ(v.settings().vocabulary(), (QStringList{"acme"}));
    // The replacement was filtered out when everything was selected, so it must survive.
    EXPECT_EQ(v.settings().settings().replacements.size(), 1);
    EXPECT_FALSE(v.root->property("selectIsPresented").toBool());
}
