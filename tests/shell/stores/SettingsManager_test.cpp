/*
 * Drives the settings store against a real file in an isolated directory, from loading through
 * changes in memory to the delayed write. A change updates the settings at once and schedules a
 * save, which the event loop carries out after the debounce; flushing or destroying the store
 * writes without that wait. Many checks read the file back through the JSON parser and compare it
 * with the state in memory. The later tests cover files that read badly: what can be read is kept,
 * and the original bytes are preserved until a user's change is saved.
 */
#include "shell/stores/SettingsManager.h"

#include "support/TempDir.h"

#include "foundation/records/JsonFile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Stores are locals of the tests, so they are destroyed, and write what is pending, while the
// fixture's directories still exist.
class SettingsStore : public ::testing::Test
{
protected:
    QString file() const { return dirs.path() + "/settings/settings.json"; }
    // Builds a store with empty Settings, not the defaults: those appear after loadFromFile. A
    // test that skips loading starts with an empty vocabulary. The short debounce keeps tests
    // quick; a test that needs a wider window passes its own.
    std::unique_ptr<SettingsManager> make(bool persisting = true, int debounce = 20)
    {
        QDir().mkpath(dirs.path() + "/settings");
        return std::make_unique<SettingsManager>(Settings(), persisting, file(), debounce);
    }
    static void waitForSave(SettingsManager &m)
    {
        // The spy may be attached after the change because the write waits for the event loop,
        // which first runs inside wait(). Code that spins the loop between the change and this
        // call could miss the signal.
        QSignalSpy saved(&m, &SettingsManager::saved);
        ASSERT_TRUE(saved.wait(10000));
    }
    QByteArray raw() const
    {
        // A file that can't be opened reads as empty bytes, so a missing file shows up as a failed
        // comparison in the caller.
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    test::IsolatedDirs dirs;
};

TEST_F(SettingsStore, FirstStartAndFirstChange)
{
    auto m = make();
    m->loadFromFile();
    EXPECT_EQ(m->settings(), Settings::defaultSettings());
    // Loading without a file fills in the defaults but counts as no change, so starting the
    // program alone creates nothing on disk.
    EXPECT_FALSE(m->hasPendingSave());
    EXPECT_FALSE(QFile::exists(file()));

    m->addVocabularyWord("  Kubernetes\n");
    // The word is trimmed at both ends, newline included, and appended after the default entry.
    EXPECT_EQ(m->vocabulary(), QStringList({"Sonavra", "Kubernetes"}));
    waitForSave(*m);
    const QByteArray text = raw();
    EXPECT_TRUE(text.contains('\n'));
    // Comparing key positions in the text checks the sorted order that parsing would hide.
    EXPECT_LT(text.indexOf("favoriteModelIDs"), text.indexOf("modeKeys"));
    EXPECT_LT(text.indexOf("replacements"), text.indexOf("vocabulary"));
    EXPECT_EQ(Settings::fromJson(json::parse(text)), m->settings());
    EXPECT_EQ(QFile(file()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(SettingsStore, ListOperations)
{
    auto m = make();
    m->loadFromFile();
    m->addVocabularyWord("Sonavra");
    m->addVocabularyWord("   ");
    EXPECT_FALSE(m->hasPendingSave()); // nothing changed, nothing scheduled
    m->removeVocabularyWord("absent");
    EXPECT_TRUE(m->hasPendingSave()); // scheduled even though nothing was removed

    // A replacement with an empty original is refused, since there would be nothing to look for.
    m->saveReplacement({"r1", "", "x"});
    EXPECT_TRUE(m->settings().replacements.isEmpty());
    m->saveReplacement({"r1", "teh", "the"});
    m->saveReplacement({"r2", "adn", "and"});
    // Saving under an existing id overwrites that entry in its place: r1 stays ahead of r2 with
    // its new original.
    m->saveReplacement({"r1", "hte", "the"});
    EXPECT_EQ(m->settings().replacements, (QList<Replacement>{{"r1", "hte", "the"}, {"r2", "adn", "and"}}));
    m->deleteReplacement("r1");
    EXPECT_EQ(m->settings().replacements.size(), 1);

    m->addFavoriteModelID("a");
    m->addFavoriteModelID("b");
    // Toggling removes or appends. From a, b the first toggle leaves b, and the second puts a at
    // the end, giving b, a. The pair of toggles on c below therefore cancels out.
    m->toggleFavoriteModelID("a");
    m->toggleFavoriteModelID("a");
    EXPECT_EQ(m->favoriteModelIDs(), QStringList({"b", "a"}));
    m->toggleFavoriteModelID("c");
    m->toggleFavoriteModelID("c");
    m->removeFavoriteModelID("zzz");
    EXPECT_EQ(m->favoriteModelIDs(), QStringList({"b", "a"}));
    m->setModeKeys({"voice", "email"});
    EXPECT_EQ(m->modeKeys(), QStringList({"voice", "email"}));
}

TEST_F(SettingsStore, SignalsOnlyForChangedFields)
{
    auto m = make();
    QSignalSpy vocabulary(m.get(), &SettingsManager::vocabularyChanged);
    QSignalSpy keys(m.get(), &SettingsManager::modeKeysChanged);
    QSignalSpy any(m.get(), &SettingsManager::settingsChanged);
    m->addVocabularyWord("word");
    // Writing back equal settings emits nothing, so both counts below come from the added word
    // alone.
    m->setSettings(m->settings());
    EXPECT_EQ(vocabulary.count(), 1);
    EXPECT_EQ(keys.count(), 0);
    EXPECT_EQ(any.count(), 1);
}

TEST_F(SettingsStore, ABurstOfChangesWritesOnceWithTheLastState)
{
    auto m = make(true, 40);
    QSignalSpy saved(m.get(), &SettingsManager::saved);
    for (int i = 0; i < 10; ++i)
        m->addVocabularyWord(QString("w%1").arg(i));
    // The loop ran without returning to the event loop, so the debounce could not fire yet.
    EXPECT_FALSE(QFile::exists(file()));
    ASSERT_TRUE(saved.wait(10000));
    EXPECT_FALSE(saved.wait(200)); // no second write follows
    EXPECT_EQ(saved.count(), 1);
    // Ten words and no default entry, because this store never loaded.
    EXPECT_EQ(Settings::fromJson(json::parse(raw())).vocabulary.size(), 10);
}

TEST_F(SettingsStore, PendingChangeIsWrittenWhenTheStoreCloses)
{
    {
        // With a debounce of an hour the timer can't be what writes here; flush and the destructor
        // have to do it.
        auto m = make(true, 3600 * 1000);
        m->setModeKeys({"note"});
        m->flush();
        EXPECT_EQ(Settings::fromJson(json::parse(raw())).modeKeys, QStringList({"note"}));
        m->setModeKeys({"note", "voice"});
    } // destroyed long before its debounce would fire
    EXPECT_EQ(Settings::fromJson(json::parse(raw())).modeKeys, QStringList({"note", "voice"}));
}

TEST_F(SettingsStore, NotPersistingNeverWrites)
{
    auto m = make(false);
    m->addVocabularyWord("x");
    m->setModeKeys({"a"});
    EXPECT_FALSE(m->hasPendingSave());
    // Closing would write a pending change, so the file is checked after the store is gone.
    m.reset();
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(SettingsStore, ABrokenFileGivesDefaultsAndStaysUntilTheNextSave)
{
    QDir().mkpath(dirs.path() + "/settings");
    // The first input isn't JSON; the second is valid JSON whose one field has the wrong type.
    // Neither yields a usable value, so both end in the defaults.
    for (const QByteArray &bad : QList<QByteArray>{"{broken", R"({"vocabulary": "one"})"}) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        auto m = make();
        m->loadFromFile();
        EXPECT_EQ(m->settings(), Settings::defaultSettings()) << bad.constData();
        EXPECT_EQ(raw(), bad);
        m->addVocabularyWord("after");
        waitForSave(*m);
        EXPECT_EQ(Settings::fromJson(json::parse(raw())).vocabulary, QStringList({"Sonavra", "after"}));
    }
}

// The user's file as the program writes it (keys sorted), and damaged forms of it.
const QByteArray kUsersFile = R"({
    "favoriteModelIDs": ["tiny", "parakeet"],
    "modeKeys": ["voice", "email"],
    "replacements": [
        {"id": "R1", "original": "sona vra", "with": "Sonavra"},
        {"id": "R2", "original": "gonna", "with": "going to"}
    ],
    "vocabulary": ["Kubernetes", "Grafana", "Quokka", "Zanzibar"]
}
)";

TEST_F(SettingsStore, AFileThatDoesNotReadWholeKeepsWhatReadsAndIsNotWrittenOver)
{
    QByteArray oneBadEntry = kUsersFile;
    // The comma goes too, which leaves valid JSON whose second replacement merely lacks a field.
    oneBadEntry.replace(R"(, "with": "going to")", "");
    // The cut falls right after the key "original" of R2. R1 is complete before it, and the
    // vocabulary, last in sorted order, is lost entirely.
    const QByteArray truncated = kUsersFile.left(kUsersFile.indexOf("\"gonna\""));
    const Replacement r1{"R1", "sona vra", "Sonavra"};
    const QStringList words{"Kubernetes", "Grafana", "Quokka", "Zanzibar"};
    // A hand edit that lost a colon, before a long vocabulary: what precedes and what follows
    // it still reads (the replacement it broke has no "with" left, so it goes).
    QByteArray typoBeforeManyWords = kUsersFile;
    QStringList manyWords, quotedWords;
    for (int i = 0; i < 200; ++i) {
        manyWords << QStringLiteral("Word%1").arg(i);
        quotedWords << QStringLiteral("\"Word%1\"").arg(i);
    }
    typoBeforeManyWords.replace(R"("with": "going to")", R"("with" "going to")");
    typoBeforeManyWords.replace(R"("Kubernetes", "Grafana", "Quokka", "Zanzibar")", quotedWords.join(", ").toUtf8());
    // One word of 200 that lost its quotes, in the middle: the other 199 read.
    QByteArray oneBadWordOf200 = kUsersFile;
    QStringList damagedWords = quotedWords;
    damagedWords[100] = QStringLiteral("Word100");
    oneBadWordOf200.replace(R"("Kubernetes", "Grafana", "Quokka", "Zanzibar")", damagedWords.join(", ").toUtf8());
    QStringList the199 = manyWords;
    // The same index as the damaged word, so the expected list keeps the order of the other words.
    the199.removeAt(100);
    const Replacement r2{"R2", "gonna", "going to"};
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // Initialised in the order vocabulary, replacements, mode keys, favourites, which differs
        // from the order in the file. Kept entries are not topped up with defaults: the last case
        // expects Grafana alone and three empty lists.
        Settings kept;
    };
    const Case cases[] = {
        {"a replacement without its \"with\"", oneBadEntry, {words, {r1}, {"voice", "email"}, {"tiny", "parakeet"}}},
        {"a file cut short", truncated, {{}, {r1}, {"voice", "email"}, {"tiny", "parakeet"}}},
        {"a typo before many words", typoBeforeManyWords, {manyWords, {r1}, {"voice", "email"}, {"tiny", "parakeet"}}},
        {"one bad word of 200", oneBadWordOf200, {the199, {r1, r2}, {"voice", "email"}, {"tiny", "parakeet"}}},
        {"a file of the wrong type", "[\"Kubernetes\"]", Settings::defaultSettings()},
        {"a word of the wrong type",
         R"({"vocabulary": ["Grafana", 7], "modeKeys": "voice"})",
         {{"Grafana"}, {}, {}, {}}},
    };
    QDir().mkpath(dirs.path() + "/settings");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The copy left by the previous case holds other bytes and would occupy the name this case
        // expects.
        QFile::remove(file() + ".unreadable");
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();

        auto m = make();
        m->loadFromFile();
        EXPECT_EQ(m->settings(), c.kept);
        EXPECT_FALSE(m->readProblem().isEmpty());
        // The file as it was, aside, before anything could write.
        ASSERT_EQ(m->unreadableCopy(), file() + ".unreadable");
        QFile aside(m->unreadableCopy());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), c.bytes);
        // The program's own adjustments at start write nothing over it.
        m->adoptModeKeys({"voice"});
        EXPECT_FALSE(m->hasPendingSave());
        // Destroying the store would flush a pending change, so unchanged bytes afterwards show
        // that none was waiting.
        m.reset();
        EXPECT_EQ(raw(), c.bytes);

        // A later start finds the same copy and makes no second one.
        m = make();
        // The damaged file is still in place, so this load goes through the same recovery again,
        // now with the copy already there.
        m->loadFromFile();
        EXPECT_EQ(m->unreadableCopy(), file() + ".unreadable");
        EXPECT_FALSE(QFile::exists(file() + ".unreadable-2"));

        // The user's change: the record as it is now, kept entries and all.
        m->addVocabularyWord("after");
        waitForSave(*m);
        Settings expected = m->settings();
        EXPECT_TRUE(expected.vocabulary.contains("after"));
        EXPECT_EQ(Settings::fromJson(json::parse(raw())), expected);
        // A successful save ends the reported problem, because the file is whole again. The copy
        // aside stays, as it is the remaining record of what could not be read.
        EXPECT_TRUE(m->readProblem().isEmpty());
        EXPECT_TRUE(QFile::exists(file() + ".unreadable"));
    }
}

} // namespace
