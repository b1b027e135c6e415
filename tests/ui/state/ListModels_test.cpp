/*
 * Checks the list models for modes, vocabulary and the model library against the managers they
 * read. Each test builds a model over a live manager from a StateFixture, changes the manager's
 * data, and reads the rows back by role, as a list delegate would. The vocabulary and library
 * tests lay a filter model over the source model and steer it only through its setters. Expected
 * rows are listed in order, so a wrong sort fails just as a wrong filter does.
 */
#include "support/state/StateFixture.h"

#include "models/ModelManager.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"
#include "ui/state/ModelsModel.h"
#include "ui/state/ModesModel.h"
#include "ui/state/StateEnums.h"
#include "ui/state/VocabularyModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::StateFixture;

namespace {

// Takes the base class so that source models and filter models can both be read. The values come
// back in row order, and callers that compare whole lists rely on that.
QStringList column(const QAbstractItemModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, 0).data(role).toString();
    return values;
}

} // namespace

TEST(ModesModelTest, FollowsTheStoredModesAndTheActiveOne)
{
    StateFixture fixture;
    ModeManager &modes = fixture.modeManager();
    ModesModel model(modes);
    ASSERT_EQ(model.rowCount(), modes.modes().size());

    // updateMode serves for both adding and editing: the first call below inserts a row for the
    // mode, the second finds it stored and changes that row.
    Mode letters = modes.makeMode(ModeType::email);
    letters.name = QStringLiteral("Letters");
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    modes.updateMode(letters, 0);
    ASSERT_EQ(inserted.count(), 1);
    // The new mode is expected at the end. The same row number is used after the rename and the
    // activation, so neither may move the row.
    const int row = model.rowCount() - 1;
    EXPECT_EQ(model.index(row).data(ModesModel::NameRole).toString(), "Letters");
    EXPECT_EQ(model.index(row).data(ModesModel::TypeRole).value<ModeTypeEnum::Value>(), ModeTypeEnum::Email);

    // Created after the insertion, so it counts only what the edit causes. One edit may be
    // announced by more than one signal, hence the check for at least one.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    letters.name = QStringLiteral("Long letters");
    modes.updateMode(letters, 0);
    EXPECT_EQ(model.index(row).data(ModesModel::NameRole).toString(), "Long letters");
    EXPECT_GE(changed.count(), 1) << "an edit changes its row in place";

    modes.setActiveMode(letters);
    EXPECT_TRUE(model.index(row).data(ModesModel::IsActiveRole).toBool());

    // The mode being deleted is also the active one. Its row number may no longer exist
    // afterwards, so the check looks for its key in the whole column.
    modes.deleteMode(letters);
    EXPECT_FALSE(column(model, ModesModel::KeyRole).contains(letters.key));
}

TEST(VocabularyModelTest, WordsAndReplacementsFilteredAndSortedForTheScreen)
{
    StateFixture fixture;
    SettingsManager &settings = fixture.settingsManager();
    // Added out of alphabetical order, so the sorted lists below cannot come from the order of
    // insertion.
    for (const QString &word : {QStringLiteral("zebra"), QStringLiteral("Apple"), QStringLiteral("mango")})
        settings.addVocabularyWord(word);
    settings.saveReplacement(Replacement::make(QStringLiteral("btw"), QStringLiteral("by the way")));
    VocabularyModel source(settings);
    VocabularyFilterModel filter;
    filter.setSourceModel(&source);

    struct Case
    {
        QString search;
        // -1 lets both kinds through; otherwise this is a VocabularyItemKindEnum value.
        int kind;
        QStringList texts;
    };
    // "AN" finds "mango" because the search ignores case and looks inside words. A search without
    // hits, such as "none", must give an empty list and not fall back to all the items.
    const QList<Case> cases = {
        {{}, -1, {"Apple", "btw", "mango", "zebra"}},
        {{}, VocabularyItemKindEnum::Vocabulary, {"Apple", "mango", "zebra"}},
        {{}, VocabularyItemKindEnum::Replacement, {"btw"}},
        {"AN", -1, {"mango"}},
        {"the way", -1, {"btw"}}, // the replacement's text counts too
        {"none", -1, {}},
    };
    // The filter keeps its settings from one case to the next, so each case sets both the text and
    // the kind.
    for (const Case &c : cases) {
        filter.setSearchText(c.search);
        filter.setKind(c.kind);
        EXPECT_EQ(column(filter, VocabularyModel::TextRole), c.texts) << c.search.toStdString() << " " << c.kind;
        EXPECT_EQ(filter.count(), c.texts.size());
    }

    // The last case left a search that matches nothing, which would hide every row. With the
    // filter open again, the removal made in the settings has to pass through the source model to
    // the filter without a call on either.
    filter.setSearchText({});
    filter.setKind(-1);
    settings.removeVocabularyWord(QStringLiteral("mango"));
    EXPECT_EQ(column(filter, VocabularyModel::TextRole), (QStringList{"Apple", "btw", "zebra"}));
}

TEST(VocabularyModelTest, TheItemsMadeOnThisVisitComeFirstAndTheSearchKeepsItsSpaces)
{
    StateFixture fixture;
    SettingsManager &settings = fixture.settingsManager();
    for (const QString &word :
         {QStringLiteral("zebra"), QStringLiteral("Apple"), QStringLiteral("apple pie"), QStringLiteral("mango")})
        settings.addVocabularyWord(word);
    // Kept in a variable because its id is needed below: a replacement's row is identified by the
    // replacement's own id, a word's row by "vocab-" followed by the word.
    const Replacement btw = Replacement::make(QStringLiteral("btw"), QStringLiteral("by the way"));
    settings.saveReplacement(btw);
    VocabularyModel source(settings);
    VocabularyFilterModel filter;
    filter.setSourceModel(&source);

    struct Case
    {
        QString search;
        QStringList recent;
        QStringList texts;
    };
    // Recent rows come first in the order of the recent list, and the others follow
    // alphabetically: with mango and btw recent, Apple, apple pie and zebra come after them. "e "
    // matches "apple pie" and the "the " in "by the way", but not "Apple" or "zebra", which
    // trimming the search would let in.
    const QList<Case> cases = {
        {{}, {"vocab-mango", btw.id}, {"mango", "btw", "Apple", "apple pie", "zebra"}},
        {{}, {btw.id, "vocab-mango"}, {"btw", "mango", "Apple", "apple pie", "zebra"}}, // the latest on top
        {{}, {"vocab-gone"}, {"Apple", "apple pie", "btw", "mango", "zebra"}},          // an identity no row has
        {"e ", {}, {"apple pie", "btw"}},                                               // the space counts
        {" the ", {}, {"btw"}},
        {"a", {"vocab-zebra"}, {"zebra", "Apple", "apple pie", "btw", "mango"}}, // recent rows still filtered
    };
    for (const Case &c : cases) {
        filter.setSearchText(c.search);
        filter.setRecentIds(c.recent);
        EXPECT_EQ(column(filter, VocabularyModel::TextRole), c.texts) << "'" << c.search.toStdString() << "'";
        // One identity for each row that passes the filter, not for each row of the source.
        EXPECT_EQ(filter.itemIds().size(), c.texts.size());
    }
    filter.setSearchText({});
    filter.setRecentIds({});
    // Without a search or recent items, plain sorting puts "Apple" in row 0. A row past the end
    // gives an empty map, so a caller can test for that instead of checking the range first.
    const QVariantMap first = filter.itemAt(0);
    EXPECT_EQ(first.value("itemId").toString(), "vocab-Apple");
    EXPECT_EQ(first.value("word").toString(), "Apple");
    EXPECT_TRUE(filter.itemAt(99).isEmpty());
}

TEST(ModelsModelTest, LibraryFiltersPickTheirModels)
{
    StateFixture fixture;
    ModelManager &manager = fixture.modelManager();
    ModelsModel source(manager, &fixture.settingsManager());
    ModelFilterModel filter;
    filter.setSourceModel(&source);
    ASSERT_GT(source.rowCount(), 0);

    const QList<Model> all = manager.allModels();
    const auto firstVoice = std::find_if(all.begin(), all.end(),
                                         [](const Model &m) { return m.type == ModelType::voice; });
    ASSERT_NE(firstVoice, all.end());
    // Nothing was marked as a favourite before, so this toggle switches the mark on, and the
    // Favorites case below expects exactly this one model.
    fixture.settingsManager().toggleFavoriteModelID(firstVoice->id);

    struct Case
    {
        ModelLibraryFilterEnum::Value filter;
        // Decides from the Model itself whether it belongs in the list, so the expectation does
        // not depend on the roles of the model under test.
        std::function<bool(const Model &)> expected;
    };
    const QList<Case> cases = {
        {ModelLibraryFilterEnum::None, [](const Model &) { return true; }},
        {ModelLibraryFilterEnum::Voice, [](const Model &m) { return m.type == ModelType::voice; }},
        {ModelLibraryFilterEnum::Language, [](const Model &m) { return m.type != ModelType::voice; }},
        {ModelLibraryFilterEnum::Offline, [](const Model &m) { return m.engine != EngineType::cloud; }},
        {ModelLibraryFilterEnum::Legacy, [](const Model &m) { return m.legacy; }},
        {ModelLibraryFilterEnum::Favorites, [&](const Model &m) { return m.id == firstVoice->id; }},
        {ModelLibraryFilterEnum::Downloaded, [](const Model &) { return false; }},
    };
    for (const Case &c : cases) {
        filter.setFilter(c.filter);
        QStringList expected;
        // An id may occur more than once in allModels(), and only its first occurrence counts. The
        // id is noted even when that occurrence does not match, so a later duplicate that would
        // match is still left out.
        QSet<QString> seen;
        for (const Model &model : all) {
            if (!seen.contains(model.id) && c.expected(model))
                expected << model.id;
            seen.insert(model.id);
        }
        EXPECT_EQ(column(filter, ModelsModel::ModelIdRole), expected) << int(c.filter);
    }

    filter.setFilter(ModelLibraryFilterEnum::None);
    // Four letters in capitals check that the search takes part of a name and ignores case. The
    // row count must also drop, or a search that filters nothing would pass.
    filter.setSearchText(firstVoice->name.left(4).toUpper());
    EXPECT_TRUE(column(filter, ModelsModel::ModelIdRole).contains(firstVoice->id));
    EXPECT_LT(filter.count(), source.rowCount());
}
