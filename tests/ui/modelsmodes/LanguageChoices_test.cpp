/*
 * Checks how a mode's language picker builds, searches and stores its choices, first with static
 * functions over a plain list and then with a LanguageChoices object tied to a mode by key. The
 * static calls chain: available gives the whole list, suggestedAmong takes out the rows that fit
 * the preferred languages, and othersAmong returns the rest. The object tests first store a mode
 * in the fixture's manager and then name it by key, because the selection is read from and written
 * to that manager. The screen test reaches the same object through its suggested, others and
 * searchText properties.
 */
#include "ui/modelsmodes/LanguageChoices.h"

#include "foundation/records/Mode.h"
#include "models/ModelManager.h"
#include "shell/stores/ModeManager.h"
#include "support/screens/ScreenRig.h"
#include "support/state/StateFixture.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// A row without a name yields an empty string instead of being skipped, so the result has as many
// entries as there are rows.
QStringList names(const QVariantList &rows)
{
    QStringList out;
    for (const QVariant &row : rows)
        out.append(row.toMap().value(QStringLiteral("name")).toString());
    return out;
}

// The key is fixed, so a test finds its mode again as "notes" whatever model and language it was
// given.
Mode modeWith(const QString &voiceModelID, const QString &language, bool translate = false)
{
    Mode mode;
    mode.key = QStringLiteral("notes");
    mode.name = QStringLiteral("Notes");
    mode.voiceModelID = voiceModelID;
    mode.language = language;
    mode.translateToEnglish = translate;
    return mode;
}

} // namespace

TEST(LanguageChoices, AnUnknownModelOffersTheDefaultListWithAutomaticFirstAndNeverSuggested)
{
    const QList<Language> all = LanguageChoices::available(std::nullopt);
    ASSERT_EQ(all.size(), 102);
    EXPECT_EQ(all.first().id, "auto");
    // The region is no obstacle: fr-CA brings in the plain French row.
    const QList<Language> suggested = LanguageChoices::suggestedAmong(all,
                                                                      {QStringLiteral("de"), QStringLiteral("fr-CA")});
    ASSERT_EQ(suggested.size(), 2);
    EXPECT_EQ(suggested[0].name, "French"); // the list's order, not the device's
    EXPECT_EQ(suggested[1].name, "German");
    const QList<Language> others = LanguageChoices::othersAmong(all, suggested);
    // The split is exact: 102 rows less the 2 suggested leave 100, so no language is lost or
    // listed twice.
    EXPECT_EQ(others.size(), 100);
    EXPECT_EQ(others.first().name, "Automatic");
}

TEST(LanguageChoices, AnEnglishPreferenceSuggestsEveryEnglishVariant)
{
    const QList<Language> all = LanguageChoices::available(std::nullopt);
    const QList<Language> suggested = LanguageChoices::suggestedAmong(all, {QStringLiteral("en-US")});
    QStringList ids;
    for (const Language &l : suggested)
        ids.append(l.id);
    // Neither id equals en-US; both are found by the language part before the region.
    EXPECT_EQ(ids, (QStringList{"en", "en-GB"}));
}

TEST(LanguageChoices, TheSearchMatchesListedNamesWhateverTheirCase)
{
    const QList<Language> all = LanguageChoices::available(std::nullopt);
    for (const char *query : {"eng", "ENG"}) {
        QStringList found;
        for (const Language &l : LanguageChoices::matching(all, QString::fromLatin1(query)))
            found.append(l.name);
        // The text may stand anywhere in a name, which is why B-eng-ali is found too.
        EXPECT_EQ(found, (QStringList{"Bengali", "English", "English (UK)"})) << query;
    }
    // Rows carry English names, so German is not found by its own name for itself.
    EXPECT_TRUE(LanguageChoices::matching(all, QStringLiteral("Deutsch")).isEmpty());
    EXPECT_EQ(LanguageChoices::matching(all, QString()).size(), all.size());
}

TEST(LanguageChoices, ChoosingWritesOnlyTheLanguageIntoTheModeTheManagerHoldsNow)
{
    StateFixture fixture;
    ModeManager &modes = fixture.modeManager();
    // Translation starts switched on, so that the two choices below can show which of them clears
    // it.
    modes.updateMode(modeWith(QStringLiteral("large-v3"), QStringLiteral("de"), true), 0);
    LanguageChoices choices;
    choices.setModeKey(QStringLiteral("notes"));
    choices.setPreferredLanguages({QStringLiteral("fr")});
    EXPECT_EQ(choices.selectedLanguage(), "de");

    // The mode editor renames the mode after the picker was opened.
    Mode renamed = *modes.mode(QStringLiteral("notes"));
    // A picker that wrote back a copy taken at setModeKey would restore the name "Notes" here.
    renamed.name = QStringLiteral("Meeting notes");
    modes.updateMode(renamed, 0);

    choices.select(QStringLiteral("fr"));
    const Mode french = *modes.mode(QStringLiteral("notes"));
    EXPECT_EQ(french.language, "fr");
    EXPECT_TRUE(french.translateToEnglish);  // only English clears it
    EXPECT_EQ(french.name, "Meeting notes"); // the newer edit stands

    choices.select(QStringLiteral("en"));
    const Mode english = *modes.mode(QStringLiteral("notes"));
    EXPECT_EQ(english.language, "en");
    EXPECT_FALSE(english.translateToEnglish);
}

TEST(LanguageChoices, TheScreenShowsTwoCardsFiltersThemAndHidesAnEmptySuggestedCard)
{
    StateFixture fixture;
    fixture.modeManager().updateMode(modeWith(QStringLiteral("no-such-model"), QStringLiteral("de")), 0);
    ScreenRig rig;
    rig.addImport(QStringLiteral("Sonavra.ModelsModes"));
    QQuickItem *root = rig.load(R"(
ModeLanguageView { modeKey: "notes"; preferredLanguages: ["de", "fr-CA"] }
)");
    ASSERT_TRUE(root);
    EXPECT_TRUE(rig.find("suggestedLanguages")->isVisible());
    QObject *choices = root->property("choices").value<QObject *>();
    EXPECT_EQ(names(choices->property("suggested").toList()), (QStringList{"French", "German"}));
    rig.saveBoth("modelsmodes", "modeLanguageView", "suggestedAndOthers");

    choices->setProperty("searchText", "eng");
    rig.settle();
    // Neither French nor German contains "eng", so the search leaves the suggested card without
    // rows.
    EXPECT_FALSE(rig.find("suggestedLanguages")->isVisible());
    EXPECT_EQ(names(choices->property("others").toList()), (QStringList{"Bengali", "English", "English (UK)"}));
    rig.saveBoth("modelsmodes", "modeLanguageView", "searching");

    choices->setProperty("searchText", "zzz");
    rig.settle();
    // The other card stays even with no rows, unlike the suggested one.
    EXPECT_TRUE(rig.find("otherLanguages")->isVisible());
    EXPECT_TRUE(choices->property("others").toList().isEmpty());
}

TEST(LanguageChoices, AnEnglishOnlyModelOffersEnglishAlone)
{
    StateFixture fixture;
    // If this model were not known, the picker would fall back to the long list and the checks
    // below would fail for the wrong reason.
    ASSERT_TRUE(fixture.modelManager().voiceModel(QStringLiteral("small.en")));
    fixture.modeManager().updateMode(modeWith(QStringLiteral("small.en"), QStringLiteral("en")), 0);
    LanguageChoices choices;
    choices.setModeKey(QStringLiteral("notes"));
    choices.setPreferredLanguages({QStringLiteral("ja")});
    // Japanese is preferred but the model does not offer it, so nothing is suggested.
    EXPECT_TRUE(choices.suggested().isEmpty());
    EXPECT_EQ(names(choices.others()), QStringList{"English"});
    // The new preference moves the single English row from the others to the suggested ones.
    choices.setPreferredLanguages({QStringLiteral("en-AU")});
    EXPECT_EQ(names(choices.suggested()), QStringList{"English"});
}
