/*
 * Checks reading and writing of the settings record and the sorted list of its vocabulary words
 * and replacements. Missing or null lists are read as empty, but a value of the wrong type fails
 * the whole record and names the path at fault. The text items merge two kinds of entry, so their
 * ids, hashes and sort order are pinned too.
 */
#include "foundation/records/Settings.h"

#include "support/RecordFixtures.h"
#include "foundation/records/Json.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

TEST(Settings, FullFileRoundTrips)
{
    const QJsonValue stored = readRecordFixture("settings/full.json");
    const Settings settings = Settings::fromJson(stored);
    EXPECT_EQ(settings.vocabulary, QStringList({"Sonavra", "Zürich"}));
    ASSERT_EQ(settings.replacements.size(), 1);
    EXPECT_EQ(settings.replacements[0].with, "Sonavra");
    EXPECT_EQ(settings.modeKeys, QStringList({"voice", "email"}));
    EXPECT_EQ(QJsonValue(settings.toJson()), stored);
    // Compares the text as well, since equal JSON values say nothing of key order. The spacing
    // around colons is evened out and runs of whitespace collapse to one space, so indentation
    // does not count.
    EXPECT_EQ(json::serialize(settings.toJson(), json::FileFormat::pretty).simplified(),
              fileBytes(recordFixture("settings/full.json")).replace(" : ", ": ").simplified());
}

TEST(Settings, MissingOrNullListsAreEmpty)
{
    EXPECT_EQ(Settings::fromJson(readRecordFixture("settings/empty.json")), Settings());
    const Settings settings = Settings::fromJson(readRecordFixture("settings/vocabulary-null.json"));
    EXPECT_TRUE(settings.vocabulary.isEmpty());
    EXPECT_EQ(settings.modeKeys, QStringList({"voice"}));
    // Only a failed load falls back to the default word.
    EXPECT_EQ(Settings::defaultSettings().vocabulary, QStringList({"Sonavra"}));
    // Empty lists are still written, as arrays, not left out.
    const QJsonObject written = Settings().toJson();
    for (const char *key : {"vocabulary", "replacements", "modeKeys", "favoriteModelIDs"})
        EXPECT_TRUE(written.value(key).isArray()) << key;
}

TEST(Settings, WrongTypesFailTheWholeRecord)
{
    struct Case
    {
        const char *file;
        const char *path;
    };
    for (const Case &c : {Case{"settings/vocabulary-string.json", "vocabulary"},
                          Case{"settings/replacement-without-with.json", "replacements[0].with"}}) {
        try {
            Settings::fromJson(readRecordFixture(c.file));
            ADD_FAILURE() << c.file;
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), c.path);
        }
    }
    // One wrong element is enough: the 2 is not skipped to save the "a" beside it.
    EXPECT_THROW(Settings::fromJson(QJsonObject{{"modeKeys", QJsonArray{"a", 2}}}), DecodingError);
}

TEST(Settings, NewReplacementHasAnUpperCaseUuid)
{
    const Replacement r = Replacement::make("a", "b");
    // 32 hex digits and 4 hyphens make 36; QUuid's default text form adds braces and would give
    // 38.
    EXPECT_EQ(r.id.size(), 36);
    EXPECT_EQ(r.id, r.id.toUpper());
    EXPECT_FALSE(QUuid::fromString(r.id).isNull());
}

TEST(Settings, TextItemsSortStablyByLowerCasedText)
{
    const Replacement alpha{"R1", "alpha", "Alpha"};
    // Alpha and alpha are equal once lower-cased, so the sort must keep their order before it,
    // vocabulary ahead of replacements. An unstable sort could swap them.
    const auto items = Settings::textItems({"beta", "Alpha"}, {alpha});
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], SettingsTextItem::vocabularyItem("Alpha"));
    EXPECT_EQ(items[1], SettingsTextItem::replacementItem(alpha));
    EXPECT_EQ(items[2], SettingsTextItem::vocabularyItem("beta"));
    EXPECT_EQ(items[0].id(), "vocab-Alpha");
    EXPECT_EQ(items[1].id(), "R1");

    const auto twins = Settings::textItems({"same", "same"}, {});
    // The id is built from the word, so a repeated word gives a repeated id; don't use it as a
    // unique key.
    EXPECT_EQ(twins[0].id(), twins[1].id());
    EXPECT_NE(qHash(SettingsTextItem::vocabularyItem("R1")), qHash(SettingsTextItem::replacementItem({"R1", "", ""})));
}

TEST(Settings, TextItemsCompareCanonicallyEqualTextsAlike)
{
    // "é" precomposed and as "e" + combining acute are the same text, so both sort after "f"
    // and keep their given order.
    const QString composed = QString::fromUtf8("\xc3\xa9t\xc3\xa9");
    const QString decomposed = QString::fromUtf8("e\xcc\x81te\xcc\x81");
    // Compared by code units, the decomposed form starts with a plain e and would move ahead of f,
    // splitting the two spellings. The given order puts it before the composed one, which a stable
    // sort keeps.
    const auto items = Settings::textItems({"f", decomposed, composed}, {});
    EXPECT_EQ(items[0].word, "f");
    EXPECT_EQ(items[1].word, decomposed);
    EXPECT_EQ(items[2].word, composed);
}
