// The manager's audio path: the gates before any work, the engine, the prepared-vocabulary and
// common-words caches, and what happens to a bundle that does not load.
#include "Sonavocab/SonavocabManager.h"
#include "support/vocabulary/GeneratedBundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonavocab;
using namespace sonavocab::test;

namespace {

// Drives a SonavocabManager on a temporary folder, with memory size, heat and install requests
// supplied by fields of the fixture. The manager is built on first use, and its callbacks read
// those fields when called, so a test can change the conditions between two takes on one manager.
// Tests that need an engine write a generated bundle first, then call loadEngine and
// prepareVocabulary and compare what comes back to tell a reused object from a new one. The
// thermal test stands apart and reads a folder of zone files it writes itself.
class ManagerAudio : public testing::Test
{
protected:
    SonavocabManager& manager()
    {
        if (!made) {
            SonavocabManager::Environment environment;
            // A subfolder that does not exist yet, not the temporary folder itself:
            // removeInstalledBundle is expected to delete the whole root.
            environment.root = dir.path() + "/sonavocab";
            environment.hasLargeMemory = [this] { return largeMemory; };
            environment.thermal = [this] { return thermal; };
            environment.requestInstall = [this] { ++installRequests; };
            made = std::make_unique<SonavocabManager>(environment);
        }
        return *made;
    }
    // Puts the bundle straight where the manager looks for it, so that no install request is
    // needed.
    void install() { writeBundle(manager().bundleDirectory()); }

    QTemporaryDir dir;
    bool largeMemory = true;
    ThermalState thermal = ThermalState::nominal;
    int installRequests = 0;
    // Declared last so that it is destroyed first: its callbacks point at this fixture and its
    // files lie in dir.
    std::unique_ptr<SonavocabManager> made;
};

// The order counts, since a reordered list is treated as a different vocabulary.
const QStringList words{"Kubernetes", "Grafana"};

} // namespace

TEST_F(ManagerAudio, GatesComeBeforeAnyDownload)
{
    const std::vector<float> audio = speech({"kubernetes"});
    struct Case
    {
        const char* what;
        bool fullCompute;
        bool large;
        ThermalState heat;
        QString language;
        QStringList vocabulary;
    };
    // Each row spoils one condition and leaves the others good, so a failure points at one gate.
    const QList<Case> cases{
        {"full compute not allowed", false, true, ThermalState::nominal, "en", words},
        {"small memory", true, false, ThermalState::nominal, "en", words},
        {"serious heat", true, true, ThermalState::serious, "en", words},
        {"critical heat", true, true, ThermalState::critical, "en", words},
        {"unsupported language", true, true, ThermalState::nominal, "xx", words},
        {"no words", true, true, ThermalState::nominal, "en", {}},
    };
    for (const Case& c : cases) {
        largeMemory = c.large;
        thermal = c.heat;
        EXPECT_FALSE(manager().decodeAudio(audio, c.language, c.vocabulary, c.fullCompute)) << c.what;
    }
    // No bundle exists here, so decodeAudio would come back empty even without the gates. The
    // count of zero is what shows that the takes were stopped before the bundle was asked for.
    EXPECT_EQ(installRequests, 0);

    // The first take that qualifies asks for the bundle and goes on by text.
    largeMemory = true;
    // Fair heat still qualifies; the limit lies between fair and serious.
    thermal = ThermalState::fair;
    EXPECT_FALSE(manager().decodeAudio(audio, "en", words, true));
    EXPECT_EQ(installRequests, 1);
}

TEST_F(ManagerAudio, DecodesAndPreparesOnce)
{
    install();
    const std::optional<DecodedAudio> decoded = manager().decodeAudio(speech({"kubernetes"}), "en-GB", words, true);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->isEmpty());
    // "auto" decodes without a prepared vocabulary.
    EXPECT_TRUE(manager().decodeAudio(speech({"kubernetes"}), "auto", words, true));

    const auto engine = manager().loadEngine();
    ASSERT_TRUE(engine);
    // The engine is kept after the first load, so a second call returns the same one.
    EXPECT_EQ(manager().loadEngine(), engine);
    const auto first = manager().prepareVocabulary(engine, words, "en-GB");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status.kind, PreparedVocabulary::Status::Kind::ready);
    // Prepared above as "en-GB" and found again as "en": the cache goes by the language key, not
    // by the full code.
    EXPECT_EQ(manager().prepareVocabulary(engine, words, "en")->audioVocab, first->audioVocab);
    // A reordered list is a new vocabulary.
    EXPECT_NE(manager().prepareVocabulary(engine, {"Grafana", "Kubernetes"}, "en")->audioVocab, first->audioVocab);
    // An empty list yields no preparation at all, not an empty one.
    EXPECT_FALSE(manager().prepareVocabulary(engine, {}, "en"));

    manager().unload();
    // unload drops the kept engine but leaves the files, so the next call loads a new one.
    EXPECT_NE(manager().loadEngine(), engine);
}

TEST_F(ManagerAudio, BundlesAndCommonWords)
{
    // QFile does not create missing folders, and nothing has made the root yet.
    QDir().mkpath(manager().root());
    QFile list(manager().commonWordsFileURL("en"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // Mixes CRLF, a blank line, the U+2028 line separator and a plain LF. Four words must come
    // out: splitting at LF alone would leave "of" and "it" joined, and the blank line must not add
    // an empty word.
    list.write("the\r\nand\r\n\r\nof\u2028it\n");
    list.close();
    EXPECT_EQ(manager().commonWords("en"), (QSet<QString>{"the", "and", "of", "it"}));
    EXPECT_TRUE(manager().commonWords("de").isEmpty());

    // A bundle whose files do not load is removed, so the next take installs it again.
    QDir().mkpath(manager().bundleDirectory());
    QFile vocab(manager().bundleDirectory() + "/vocab.json");
    ASSERT_TRUE(vocab.open(QIODevice::WriteOnly));
    vocab.write("{}");
    // Closing flushes the buffered text, so the manager finds the content on disk.
    vocab.close();
    // Being installed does not mean being loadable: this folder holds nothing but an empty JSON
    // object and still counts. Only loadEngine finds out, and it deletes the folder when it fails.
    EXPECT_TRUE(manager().isBundleInstalled());
    EXPECT_FALSE(manager().loadEngine());
    EXPECT_FALSE(manager().isBundleInstalled());

    // Earlier versions go; the current bundle and other entries stay.
    for (const QString name : {"n3-vocab-v1-100MB", "n3-vocab-v2-160MB", "other"})
        QDir().mkpath(manager().root() + "/" + name);
    manager().removeStaleBundles();
    EXPECT_FALSE(QFileInfo::exists(manager().root() + "/n3-vocab-v1-100MB"));
    EXPECT_TRUE(QFileInfo::exists(manager().root() + "/n3-vocab-v2-160MB"));
    EXPECT_TRUE(QFileInfo::exists(manager().root() + "/other"));

    EXPECT_TRUE(manager().removeInstalledBundle());
    // The whole root goes, including the common-words file and the unrelated folder "other".
    EXPECT_FALSE(QFileInfo::exists(manager().root()));

    const auto segments = SonavocabManager::recordingSegments({{" word", 1.0f, 2.0f}});
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments[0].text, " word");
    EXPECT_FALSE(segments[0].confidence);
}

TEST(ThermalStateTest, ReadsTheThermalZones)
{
    QTemporaryDir root;
    // A folder without any zones reads as nominal, not as an error.
    EXPECT_EQ(thermalState(root.path()), ThermalState::nominal);
    // Writes one zone the way Linux lays it out: temperatures in thousandths of a degree, and each
    // trip point split over a temp and a type file that share an index.
    auto zone = [&](const QString& name, const QByteArray& temp, const QList<QPair<QByteArray, QByteArray>>& trips) {
        QDir().mkpath(root.path() + "/" + name);
        auto write = [&](const QString& file, const QByteArray& text) {
            QFile f(root.path() + "/" + name + "/" + file);
            // ASSERT_TRUE leaves only this lambda, so after a failed open the test is marked
            // failed but runs on.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write("temp", temp);
        for (int i = 0; i < trips.size(); ++i) {
            write(QStringLiteral("trip_point_%1_temp").arg(i), trips[i].first);
            write(QStringLiteral("trip_point_%1_type").arg(i), trips[i].second);
        }
    };
    zone("thermal_zone0", "50000\n", {{"90000", "passive"}, {"105000", "critical"}});
    EXPECT_EQ(thermalState(root.path()), ThermalState::nominal);
    // 95 degrees is past the passive trip at 90 but below the critical one at 105, hence serious.
    // The cool zone 0 is still there, so the worst zone decides.
    zone("thermal_zone1", "95000\n", {{"90000", "passive"}, {"105000", "critical"}});
    EXPECT_EQ(thermalState(root.path()), ThermalState::serious);
    zone("thermal_zone2", "110000\n", {{"105000", "critical"}});
    EXPECT_EQ(thermalState(root.path()), ThermalState::critical);
}

TEST_F(ManagerAudio, CommonWordsAreAskedForOnceMissing)
{
    QStringList asked;
    SonavocabManager::Environment environment;
    environment.root = dir.path() + "/sonavocab";
    environment.hasLargeMemory = [] { return true; };
    environment.thermal = [] { return ThermalState::nominal; };
    environment.requestCommonWords = [&](const QString& key) { asked << key; };
    // A manager of its own, because the fixture's environment has no requestCommonWords callback.
    SonavocabManager manager(environment);
    writeBundle(manager.bundleDirectory());
    const auto engine = manager.loadEngine();
    ASSERT_TRUE(engine);
    const auto without = manager.prepareVocabulary(engine, words, "de-AT");
    ASSERT_TRUE(without);
    // The request carries the key "de", not the code "de-AT" that was passed in.
    EXPECT_EQ(asked, QStringList{"de"});
    // Until the list arrives the preparation is reused.
    EXPECT_EQ(manager.prepareVocabulary(engine, words, "de")->audioVocab, without->audioVocab);
    // The list arrives: the next take prepares again, with it, and that preparation is kept.
    {
        // The inner scope destroys the file object, which closes and flushes it before the manager
        // reads the list.
        QFile list(manager.commonWordsFileURL("de"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("und\nder\ndie\n");
    }
    const auto with = manager.prepareVocabulary(engine, words, "de");
    ASSERT_TRUE(with);
    EXPECT_NE(with->audioVocab, without->audioVocab);
    EXPECT_EQ(manager.prepareVocabulary(engine, words, "de")->audioVocab, with->audioVocab);
    // Still one request after four preparations, two of them made while the list was missing.
    EXPECT_EQ(asked, QStringList{"de"});
    // Keys that could leave the folder name no file.
    for (const QString key : {"../x", "EN", "e", "engl", ""})
        EXPECT_TRUE(manager.commonWordsFileURL(key).isEmpty()) << key.toStdString();
}
