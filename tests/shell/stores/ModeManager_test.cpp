#include "shell/stores/ModeManager.h"
#include "shell/stores/ModeSecrets.h"

#include "shell/bridge/Portal.h"

#include "support/TempDir.h"

#include "foundation/records/JsonFile.h"
#include "foundation/records/PathComponent.h"
#include "models/Model.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

class FakeSecrets : public ModeSecrets
{
public:
    std::optional<QString> read(const QString &key) override
    {
        QMutexLocker lock(&mutex);
        return items.contains(key) ? std::optional(items.value(key)) : std::nullopt;
    }
    bool save(const QString &key, const QString &value) override
    {
        QMutexLocker lock(&mutex);
        if (value.isEmpty())
            items.remove(key);
        else
            items.insert(key, value);
        return true;
    }
    void remove(const QString &key) override
    {
        QMutexLocker lock(&mutex);
        items.remove(key);
    }
    QMutex mutex;
    QHash<QString, QString> items;
};

Mode modeNamed(const QString &key, const QString &name, ModeType type = ModeType::custom)
{
    Mode m = Mode::defaultVoiceMode();
    m.key = key;
    m.name = name;
    m.type = type;
    return m;
}

class ModeStore : public ::testing::Test
{
protected:
    ModeStore()
    {
        QDir().mkpath(folder());
        QDir().mkpath(dirs.container());
    }
    QString folder() const { return dirs.path() + "/modes"; }
    QString statePath() const { return dirs.container() + "/appState.json"; }

    std::unique_ptr<ModeManager> make(int delay = 20)
    {
        return std::make_unique<ModeManager>(&portal, folder(), secrets, delay);
    }
    void load(ModeManager &m, const QStringList &order = {})
    {
        bool done = false;
        auto run = [](ModeManager *manager, QStringList keys, bool *flag) -> QCoro::Task<void> {
            co_await manager->loadModes(keys);
            *flag = true;
        };
        auto task = run(&m, order, &done);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeMode(const QString &file, const Mode &mode)
    {
        writeFile(file, QJsonDocument(mode.toJson()).toJson());
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    static QStringList keys(const QList<Mode> &modes)
    {
        QStringList k;
        for (const Mode &m : modes)
            k.append(m.key);
        return k;
    }
    Mode fileMode(const QString &key) const
    {
        return json::decodeFile<Mode>(folder() + "/" + key + ".json", &Mode::fromJson);
    }
    static void waitForSaves(ModeManager &m, int count)
    {
        QSignalSpy saved(&m, &ModeManager::modeSaved);
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.count() >= count; }, 10000));
    }

    test::IsolatedDirs dirs;
    Portal portal {Portal::Source::app, dirs.container() + "/appState.json", nullptr};
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
};

TEST_F(ModeStore, FirstStartSeedsTheDefaultMode)
{
    auto m = make();
    load(*m);
    EXPECT_EQ(m->modes(), QList<Mode>{Mode::defaultVoiceMode()});
    EXPECT_EQ(m->activeMode(), Mode::defaultVoiceMode());
    const PortalState shared = portal.read();
    EXPECT_EQ(shared.modes, (QList<PortalMode>{{"voice", "Voice", "person.wave.2.fill"}}));
    EXPECT_EQ(shared.activeModeKey, "voice");
    waitForSaves(*m, 1);
    EXPECT_EQ(files(), QStringList{"voice.json"});
    EXPECT_EQ(QFile(folder() + "/voice.json").permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(ModeStore, LoadOrdersByTheSettingsKeysThenByKey)
{
    writeMode("b.json", modeNamed("b", "B"));
    writeMode("a.json", modeNamed("a", "A"));
    writeMode("c.JSON", modeNamed("c", "C"));
    writeFile("notes.txt", "not a mode");
    writeFile("broken.json", "{");
    writeMode("escape.json", modeNamed("../escape", "Escape")); // a key that can't name a file
    auto m = make();
    load(*m, {"b", "missing"});
    EXPECT_EQ(keys(m->modes()), QStringList({"b", "a"}));
    // "voice" is the default active key and names no mode: the first mode is active, and the
    // shared state is corrected.
    EXPECT_EQ(m->activeMode().key, "b");
    EXPECT_EQ(portal.read().activeModeKey, "b");
}

TEST_F(ModeStore, DuplicateKeysAcrossFiles)
{
    EXPECT_EQ(keys(ModeManager::orderedModes({modeNamed("x", "1"), modeNamed("y", "2"), modeNamed("x", "3")}, {"x"})),
              QStringList({"x", "y"}));
    const auto unlisted = ModeManager::orderedModes({modeNamed("x", "1"), modeNamed("a", "2"), modeNamed("x", "3")}, {});
    EXPECT_EQ(keys(unlisted), QStringList({"a", "x", "x"}));
    EXPECT_EQ(unlisted[1].name, "1"); // stable
}

TEST_F(ModeStore, EditsOfTwoModesWithinTheDelayBothReachTheirFiles)
{
    auto m = make(30);
    load(*m);
    waitForSaves(*m, 1);
    Mode a = modeNamed("a", "A");
    Mode b = modeNamed("b", "B");
    m->updateMode(a, 30);
    m->updateMode(b, 30);
    a.prompt = "newest";
    m->updateMode(a, 30); // restarts a's own delay only
    waitForSaves(*m, 2);
    EXPECT_EQ(fileMode("a").prompt, "newest");
    EXPECT_EQ(fileMode("b"), b);
    EXPECT_EQ(portal.read().modes.size(), 3);
}

TEST_F(ModeStore, DeletingOneModeKeepsAnotherModesPendingSave)
{
    auto m = make(30);
    load(*m);
    waitForSaves(*m, 1);
    const Mode a = modeNamed("a", "A");
    const Mode b = modeNamed("b", "B");
    m->updateMode(a, 30);
    m->updateMode(b, 30);
    m->deleteMode(b);
    waitForSaves(*m, 1);
    m->flush();
    EXPECT_EQ(files(), QStringList({"a.json", "voice.json"}));
    EXPECT_EQ(keys(m->modes()), QStringList({"voice", "a"}));
    EXPECT_EQ(portal.read().modes.size(), 2);
}

TEST_F(ModeStore, DeletingTheOnlyActiveModeBringsTheDefaultBack)
{
    writeMode("solo.json", modeNamed("solo", "Solo"));
    auto m = make();
    load(*m);
    ASSERT_EQ(m->activeMode().key, "solo");
    m->deleteMode(m->activeMode());
    EXPECT_EQ(m->modes(), QList<Mode>{Mode::defaultVoiceMode()});
    EXPECT_EQ(m->activeMode().key, "voice");
    waitForSaves(*m, 1);
    m->flush();
    EXPECT_EQ(files(), QStringList{"voice.json"});
    EXPECT_EQ(portal.read().activeModeKey, "voice");
}

TEST_F(ModeStore, ApiKeysLiveInTheSecretStore)
{
    Mode withKey = modeNamed("mine", "Mine");
    withKey.languageModelAPIKey = "sk-secret";
    auto m = make();
    load(*m);
    m->updateMode(withKey, 0);
    m->flush();
    QFile f(folder() + "/mine.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("sk-secret"));
    EXPECT_TRUE(text.contains(R"("languageModelAPIKey":"")"));
    EXPECT_EQ(secrets->read("mine"), "sk-secret");

    auto again = make();
    load(*again);
    EXPECT_EQ(again->mode("mine")->languageModelAPIKey, "sk-secret");
    again->deleteMode(withKey);
    again->flush();
    EXPECT_FALSE(secrets->read("mine"));
}

TEST_F(ModeStore, PendingSavesAreWrittenWhenTheStoreCloses)
{
    {
        auto m = make(3600 * 1000);
        load(*m);
        m->updateMode(modeNamed("late", "Late"), 3600 * 1000);
    }
    EXPECT_EQ(files(), QStringList({"late.json", "voice.json"}));
}

TEST_F(ModeStore, UnsafeKeysAreRefused)
{
    auto m = make();
    load(*m);
    for (const char *key : {"a/b", "..", ".hidden", ""}) {
        EXPECT_THROW(m->updateMode(modeNamed(key, "X"), 0), UnsafePathComponentError) << key;
    }
    EXPECT_EQ(m->modes().size(), 1);
    EXPECT_THROW(m->makeMode(ModeType::custom, QStringLiteral("Notes/Work")), UnsafePathComponentError);
    EXPECT_THROW(m->makeMode(ModeType::custom, QStringLiteral(".secret")), UnsafePathComponentError);
}

TEST_F(ModeStore, LookupByKeyThenNameAndSyncFromTheSharedState)
{
    auto m = make();
    m->setModes({modeNamed("email", "Work"), modeNamed("work", "Email")});
    EXPECT_EQ(m->mode("  work \n")->key, "work"); // the key match wins
    EXPECT_EQ(m->mode("EMAIL")->key, "work"); // no key is "EMAIL"; the name "Email" is
    EXPECT_EQ(m->mode("wOrK ")->key, "email"); // keys match exactly, names in any case
    EXPECT_FALSE(m->mode("   "));
    EXPECT_FALSE(m->mode("nothing"));

    QSignalSpy changed(m.get(), &ModeManager::activeModeChanged);
    portal.update(false, [](PortalState &s) { s.activeModeKey = "work"; });
    m->syncActiveModeFromPortal();
    EXPECT_EQ(m->activeModeKey(), "work");
    portal.update(false, [](PortalState &s) { s.activeModeKey = "gone"; });
    m->syncActiveModeFromPortal();
    EXPECT_EQ(m->activeModeKey(), "work");
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ModeStore, AModelForEveryModeIsWrittenAtOnce)
{
    auto m = make(3600 * 1000);
    load(*m);
    Mode german = modeNamed("de", "German");
    german.language = "de";
    german.realtimeOutput = true;
    m->updateMode(german, 3600 * 1000);
    Model english;
    english.id = "english-only";
    english.type = ModelType::voice;
    english.language = "en";
    QSignalSpy saved(m.get(), &ModeManager::modeSaved);
    m->applyModelToAllModes(english);
    EXPECT_FALSE(m->hasPendingSave("de")); // replaced by the immediate writes
    EXPECT_EQ(m->activeMode().voiceModelID, "english-only");
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.count() == 2; }, 10000));
    EXPECT_EQ(fileMode("de").language, "en");
    EXPECT_FALSE(fileMode("de").realtimeOutput);
    EXPECT_EQ(fileMode("voice").voiceModelID, "english-only");
}

TEST_F(ModeStore, EqualWritesNotifyNothing)
{
    auto m = make();
    QSignalSpy modes(m.get(), &ModeManager::modesChanged);
    QSignalSpy active(m.get(), &ModeManager::activeModeChanged);
    m->setModes({});
    m->setActiveMode(Mode::defaultVoiceMode());
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(active.count(), 0);
}

} // namespace
