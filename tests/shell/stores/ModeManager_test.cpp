/*
 * Exercises a store that keeps modes as JSON files, keeps their API keys in a separate secret
 * store, and publishes the mode list and active key to a shared state file through Portal. The
 * fixture supplies temporary folders, a portal and an in-memory secret store, and a test makes a
 * manager, awaits its load, changes modes and then compares memory, shared state and files. File
 * writes are delayed, so a test waits for modeSaved, calls flush() or destroys the manager before
 * it looks at the folder. A second manager on the same folder and secrets plays the part of the
 * next start.
 */
#include "shell/stores/ModeManager.h"
#include "shell/stores/ModeSecrets.h"

#include "shell/bridge/Portal.h"

#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include "foundation/records/JsonFile.h"
#include "foundation/records/PathComponent.h"
#include "models/Model.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWaitCondition>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace sonavra;

namespace {

// Secret store in memory. The mutex is needed because the manager reads keys away from the test
// thread, while tests also look into the items from their own.
class FakeSecrets : public ModeSecrets
{
public:
    std::optional<QString> read(const QString &key) override
    {
        QMutexLocker lock(&mutex);
        // An absent key gives nullopt, not an empty string, so a test can tell "nothing stored"
        // from a stored value.
        return items.contains(key) ? std::optional(items.value(key)) : std::nullopt;
    }
    bool save(const QString &key, const QString &value) override
    {
        QMutexLocker lock(&mutex);
        // Saving an empty value removes the entry, so a read after it gives nullopt.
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

// Holds every read of the secret store (so every load of a mode file) until opened: a load
// stays under way for as long as a test needs.
class GatedSecrets : public FakeSecrets
{
public:
    std::optional<QString> read(const QString &key) override
    {
        {
            QMutexLocker lock(&gateMutex);
            // The loop checks isOpen again after each wake-up, since a wait can end without the
            // gate being open. While waiting, gateMutex is released, which lets open() take it.
            while (!isOpen)
                opened.wait(&gateMutex);
        }
        // Checked only past the gate, so a failing read is held first and throws once open() is
        // called. Tests set the flag before the manager exists, so it is read without a lock.
        if (failReads)
            throw std::runtime_error("the keyring did not answer");
        return FakeSecrets::read(key);
    }
    // Wakes every held read at once. The gate never closes again: later reads pass straight
    // through, and a second call, as from a scope guard, changes nothing.
    void open()
    {
        QMutexLocker lock(&gateMutex);
        isOpen = true;
        opened.wakeAll();
    }
    QMutex gateMutex;
    QWaitCondition opened;
    bool isOpen = false;
    bool failReads = false; // once open
};

// Takes every other field from the default voice mode, so two modes made here differ only in key,
// name and type.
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
        // writeFile() opens files without making their folder, so the folder has to exist before a
        // test body runs.
        QDir().mkpath(folder());
        QDir().mkpath(dirs.container());
    }
    QString folder() const { return dirs.path() + "/modes"; }
    QString statePath() const { return dirs.container() + "/appState.json"; }

    // Each manager made here shares the fixture's portal, folder and secrets, so a second one sees
    // what the first left behind. The short default delay lets saves arrive soon.
    std::unique_ptr<ModeManager> make(int delay = 20)
    {
        return std::make_unique<ModeManager>(&portal, folder(), secrets, delay);
    }
    // Runs the loadModes() coroutine to its end from a plain function. A failed ASSERT ends only
    // this helper, and the calling test goes on.
    void load(ModeManager &m, const QStringList &order = {})
    {
        bool done = false;
        // The lambda takes parameters and captures nothing: parameters are copied into the
        // coroutine frame, while captures live in the lambda object and would be lost with it if
        // the coroutine outlived it.
        auto run = [](ModeManager *manager, QStringList keys, bool *flag) -> QCoro::Task<void> {
            co_await manager->loadModes(keys);
            *flag = true;
        };
        auto task = run(&m, order, &done);
        // qWaitFor keeps the event loop turning, which the coroutine needs to resume. A plain
        // blocking wait on this thread would never see the flag set.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The file name is given apart from the mode's key, so a test can write a file whose name and
    // key disagree.
    void writeMode(const QString &file, const Mode &mode) { writeFile(file, QJsonDocument(mode.toJson()).toJson()); }
    // Sorted by name, so the result can be compared with a fixed list.
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    static QStringList keys(const QList<Mode> &modes)
    {
        QStringList k;
        for (const Mode &m : modes)
            k.append(m.key);
        return k;
    }
    // Every mode, field by field, for messages that show what differs.
    static std::string describe(const QList<Mode> &modes)
    {
        std::string text;
        for (const Mode &m : modes)
            text += QJsonDocument(m.toJson()).toJson(QJsonDocument::Compact).toStdString() + "\n";
        return text;
    }
    // Finds the file by key, so it fits modes the manager saved itself, not files written under
    // another name.
    Mode fileMode(const QString &key) const
    {
        return json::decodeFile<Mode>(folder() + "/" + key + ".json", &Mode::fromJson);
    }
    // Counts only saves signalled after this call, because the spy is made here. A save that was
    // signalled earlier is not counted, so call it before the event loop gets a chance to deliver
    // the awaited ones.
    static void waitForSaves(ModeManager &m, int count)
    {
        QSignalSpy saved(&m, &ModeManager::modeSaved);
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.count() >= count; }, 30000));
    }

    // Declared first because the portal's path is taken from it: members are built in this order
    // and destroyed in reverse, so the directories outlast the portal.
    test::IsolatedDirs dirs;
    Portal portal{Portal::Source::app, dirs.container() + "/appState.json", nullptr};
    std::shared_ptr<FakeSecrets> secrets = std::make_shared<FakeSecrets>();
};

TEST_F(ModeStore, FirstStartSeedsTheDefaultMode)
{
    auto m = make();
    load(*m);
    EXPECT_EQ(m->modes(), QList<Mode>{Mode::defaultVoiceMode()});
    EXPECT_EQ(m->activeMode(), Mode::defaultVoiceMode());
    // Read before waiting for any save: the shared state is published by the time the load is
    // done, while the file follows after the delay.
    const PortalState shared = portal.read();
    EXPECT_EQ(shared.modes, (QList<PortalMode>{{"voice", "Voice", "person.wave.2.fill"}}));
    EXPECT_EQ(shared.activeModeKey, "voice");
    waitForSaves(*m, 1);
    EXPECT_EQ(files(), QStringList{"voice.json"});
    // The mask picks the group and other read bits, and both must be off: only the owner may read
    // a mode file.
    EXPECT_EQ(QFile(folder() + "/voice.json").permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

// Only files that end in a lower-case .json, parse, and hold a key fit for a file name become
// modes. The files for c, notes, broken and escape therefore drop out without failing the load.
TEST_F(ModeStore, LoadOrdersByTheSettingsKeysThenByKey)
{
    writeMode("b.json", modeNamed("b", "B"));
    writeMode("a.json", modeNamed("a", "A"));
    writeMode("c.JSON", modeNamed("c", "C"));
    writeFile("notes.txt", "not a mode");
    writeFile("broken.json", "{");
    writeMode("escape.json", modeNamed("../escape", "Escape")); // a key that can't name a file
    auto m = make();
    // The order {b, missing} puts b first and skips "missing", which no file has; a is not listed
    // and follows. The result is b, a.
    load(*m, {"b", "missing"});
    EXPECT_EQ(keys(m->modes()), QStringList({"b", "a"}));
    // "voice" is the default active key and names no mode: the first mode is active, and the
    // shared state is corrected.
    EXPECT_EQ(m->activeMode().key, "b");
    EXPECT_EQ(portal.read().activeModeKey, "b");
}

// A mode file that does not read drops out of the list, not out of the saved order: mended,
// the mode comes back where the user had it.
TEST_F(ModeStore, AModeWhoseFileDoesNotReadKeepsItsPlaceInTheOrder)
{
    // The mode is written whole first and then overwritten by a cut copy, as a file damaged after
    // a good save would be.
    const Mode live = modeNamed("live", "Live");
    writeMode("note.json", modeNamed("note", "Note"));
    writeMode("live.json", live);
    writeMode("voice.json", modeNamed("voice", "Voice"));
    const QByteArray whole = QJsonDocument(live.toJson()).toJson();
    // Only the first 120 bytes remain, so the JSON no longer parses and the mode is left out of
    // the load.
    writeFile("live.json", whole.left(120));
    // "live" has a file that does not read, while "gone" has no file at all. Only the first keeps
    // its place in the order; the second is dropped.
    const QStringList stored = {"note", "live", "gone", "voice"};
    auto m = make();
    load(*m, stored);
    ASSERT_EQ(keys(m->modes()), QStringList({"note", "voice"}));

    struct Case
    {
        const char *name;
        QStringList listed; // the order of the modes that read
        QStringList kept;
    };
    // An unreadable key goes after the nearest earlier neighbour in the stored order that is still
    // listed, and to the front if there is none. With voice, note listed, live follows note and
    // ends last. With note deleted, nothing stands before live, so the result is live, voice.
    for (const Case &c : {Case{"as loaded", {"note", "voice"}, {"note", "live", "voice"}},
                          Case{"reordered", {"voice", "note"}, {"voice", "note", "live"}},
                          Case{"its neighbour deleted", {"voice"}, {"live", "voice"}},
                          Case{"a new mode added", {"note", "voice", "new"}, {"note", "live", "voice", "new"}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m->orderKeepingUnreadable(c.listed, stored), c.kept);
    }
    // Neither the load nor the ordering deleted, renamed or added a file.
    EXPECT_EQ(files(), QStringList({"live.json", "note.json", "voice.json"}));
    QFile cut(folder() + "/live.json");
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    EXPECT_EQ(cut.readAll(), whole.left(120)) << "the file is the user's to mend";
    cut.close();

    writeFile("live.json", whole);
    auto mended = make();
    // The first manager's order still contains live, so the second one puts the mended mode
    // between note and voice instead of at the end.
    load(*mended, m->orderKeepingUnreadable(m->modeKeys(), stored));
    EXPECT_EQ(keys(mended->modes()), QStringList({"note", "live", "voice"}));
    EXPECT_EQ(mended->orderKeepingUnreadable(mended->modeKeys(), stored), QStringList({"note", "live", "voice"}));
}

// A key in the order takes one mode only: with {x}, the first x is placed, the second is dropped
// and y follows. With no order, modes are sorted by key and duplicates stay, the earlier one
// first. Removing duplicates among unlisted modes is therefore not this function's work.
TEST_F(ModeStore, DuplicateKeysAcrossFiles)
{
    EXPECT_EQ(keys(ModeManager::orderedModes({modeNamed("x", "1"), modeNamed("y", "2"), modeNamed("x", "3")}, {"x"})),
              QStringList({"x", "y"}));
    const auto unlisted = ModeManager::orderedModes({modeNamed("x", "1"), modeNamed("a", "2"), modeNamed("x", "3")},
                                                    {});
    EXPECT_EQ(keys(unlisted), QStringList({"a", "x", "x"}));
    EXPECT_EQ(unlisted[1].name, "1"); // stable
}

TEST_F(ModeStore, ASecondFileWithAModesKeyIsLeftOutAndTheFileNamedByTheKeyKept)
{
    // Whatever order the folder lists them in, the file named by the key holds the mode.
    writeMode("a-copy.json", modeNamed("voice", "Copy"));
    // Comes between the two copies by name, so neither "first file wins" nor "last file wins"
    // would pass here.
    writeMode("voice.json", modeNamed("voice", "Mine"));
    writeMode("z-copy.json", modeNamed("voice", "Another copy"));
    // Neither file with the key "email" is named email.json, so no name decides between them. The
    // mode must still appear just once.
    writeMode("other.json", modeNamed("email", "Email"));
    writeMode("b-copy.json", modeNamed("email", "Email copy"));
    auto m = make();
    load(*m, {"voice", "email"});
    EXPECT_EQ(keys(m->modes()), QStringList({"voice", "email"})) << describe(m->modes());
    EXPECT_EQ(m->modes().value(0).name, "Mine");
    // Leaving a copy out of the list does not delete its file.
    EXPECT_EQ(files(), QStringList({"a-copy.json", "b-copy.json", "other.json", "voice.json", "z-copy.json"}));
}

// Each mode has its own save delay. If one delay were shared, the edit of b would push aside the
// save of a, and the wait for two saves would run out.
TEST_F(ModeStore, EditsOfTwoModesWithinTheDelayBothReachTheirFiles)
{
    auto m = make(30);
    load(*m);
    // The default mode's first save is let through here, so that its signal is not counted among
    // the two awaited below.
    waitForSaves(*m, 1);
    Mode a = modeNamed("a", "A");
    Mode b = modeNamed("b", "B");
    m->updateMode(a, 30);
    m->updateMode(b, 30);
    a.prompt = "newest";
    m->updateMode(a, 30); // restarts a's own delay only
    waitForSaves(*m, 2);
    // The file holds the last of the two edits of a: a newer edit replaces the pending one.
    EXPECT_EQ(fileMode("a").prompt, "newest");
    EXPECT_EQ(fileMode("b"), b);
    // The seeded voice mode plus a and b.
    EXPECT_EQ(portal.read().modes.size(), 3);
}

// Deleting b drops the pending save of b alone. The save of a must still come, and b.json must not
// appear afterwards.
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
    // Lets outstanding file work finish, so a late write of b would show up in the listing below.
    m->flush();
    EXPECT_EQ(files(), QStringList({"a.json", "voice.json"}));
    EXPECT_EQ(keys(m->modes()), QStringList({"voice", "a"}));
    EXPECT_EQ(portal.read().modes.size(), 2);
}

// The list is never left empty by a delete: the default mode takes the place of the last one,
// becomes active, is published and gets its file, while solo.json goes away.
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
    // A delay of 0 followed by flush() has the file and the secret written before the test reads
    // them.
    m->updateMode(withKey, 0);
    m->flush();
    QFile f(folder() + "/mine.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("sk-secret"));
    // The field stays in the file with an empty value. The match has no space after the colon, so
    // it also fixes the compact form of the JSON.
    EXPECT_TRUE(text.contains(R"("languageModelAPIKey":"")"));
    EXPECT_EQ(secrets->read("mine"), "sk-secret");

    auto again = make();
    load(*again);
    // loadModes() may finish before the key has been read from the secret store, so the key is
    // polled for instead of checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return again->mode("mine")->languageModelAPIKey == "sk-secret"; }, 30000));
    again->deleteMode(withKey);
    again->flush();
    // Deleting a mode removes its stored key too, or a later mode with the same key would inherit
    // it.
    EXPECT_FALSE(secrets->read("mine"));
}

// A secret store that does not answer (every read held) or fails every read: the modes load from
// their files at once, a key that comes fills in its mode, and a save of a mode whose stored key
// was never read, and that was given none, leaves that key in the store.
TEST_F(ModeStore, ModesLoadWithoutWaitingForTheSecretStore)
{
    struct Case
    {
        const char *name;
        bool readsFail; // else held until opened
    };
    for (const Case c : {Case{"held reads", false}, Case{"failing reads", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases use the fixture's folder, so the files of the first are cleared before the
        // second starts.
        for (const QString &file : files())
            QFile::remove(folder() + "/" + file);
        Mode mine = modeNamed("mine", "Mine");
        writeMode("mine.json", mine);
        writeMode("other.json", modeNamed("other", "Other"));
        auto gate = std::make_shared<GatedSecrets>();
        // In both cases the reads wait at the gate until open(). The flag decides whether they
        // then throw or return the key.
        gate->failReads = c.readsFail;
        gate->items.insert("mine", "sk-stored");
        auto m = std::make_unique<ModeManager>(&portal, folder(), gate, 0);
        // Declared after the manager, so it runs before the manager is destroyed, even when an
        // ASSERT leaves early. A read still held at the gate could otherwise keep the manager from
        // ending.
        auto opening = qScopeGuard([&] { gate->open(); });

        load(*m); // returns while the store still holds or has failed the reads
        EXPECT_EQ(keys(m->modes()), (QStringList{"mine", "other"}));
        // An empty key here means "not known yet", which the manager must keep apart from "the
        // user has none".
        EXPECT_EQ(m->mode("mine")->languageModelAPIKey, "");

        // An edit of the name alone, saved before the stored key is known.
        Mode renamed = *m->mode("mine");
        renamed.name = "Renamed";
        m->updateMode(renamed, 0);
        waitForSaves(*m, 1);
        EXPECT_EQ(fileMode("mine").name, "Renamed");
        // A key the user types in is theirs, whatever the store answers later.
        Mode typed = *m->mode("other");
        typed.languageModelAPIKey = "sk-typed";
        m->updateMode(typed, 0);

        gate->open();
        // Only reads that succeed can fill in the key. When it arrives it is merged into the mode
        // as it now is, so the new name stays.
        if (!c.readsFail) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return m->mode("mine")->languageModelAPIKey == "sk-stored"; }, 30000));
            EXPECT_EQ(m->mode("mine")->name, "Renamed");
        }
        m->flush();
        // The items are read directly here, past the store's own methods, so the test takes the
        // mutex itself.
        QMutexLocker lock(&gate->mutex);
        EXPECT_EQ(gate->items.value("mine"), "sk-stored") << "the stored key was removed by a save that never knew it";
        EXPECT_EQ(gate->items.value("other"), "sk-typed");
        lock.unlock();
        EXPECT_EQ(m->mode("other")->languageModelAPIKey, "sk-typed");
    }
}

TEST_F(ModeStore, PendingSavesAreWrittenWhenTheStoreCloses)
{
    {
        // The delay is far longer than the test runs, so late.json can only come from the
        // manager's destructor at the end of this block.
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
    // A key becomes a file name, so one with a separator, a leading dot or no characters is
    // refused, and ".." with it. The error comes out of updateMode() itself, not out of a later
    // save.
    for (const char *key : {"a/b", "..", ".hidden", ""}) {
        EXPECT_THROW(m->updateMode(modeNamed(key, "X"), 0), UnsafePathComponentError) << key;
    }
    // The refused modes were not added to the list either: only the default mode is there.
    EXPECT_EQ(m->modes().size(), 1);
    // The name given to makeMode() is held to the same rule as a mode's key.
    EXPECT_THROW(m->makeMode(ModeType::custom, QStringLiteral("Notes/Work")), UnsafePathComponentError);
    EXPECT_THROW(m->makeMode(ModeType::custom, QStringLiteral(".secret")), UnsafePathComponentError);
}

// Lookup trims the text, tries it as an exact key, then as a name in any case. The two modes cross
// over on purpose: each one's key resembles the other's name, so a wrong order of the two steps
// gives the wrong mode.
TEST_F(ModeStore, LookupByKeyThenNameAndSyncFromTheSharedState)
{
    auto m = make();
    m->setModes({modeNamed("email", "Work"), modeNamed("work", "Email")});
    EXPECT_EQ(m->mode("  work \n")->key, "work"); // the key match wins
    EXPECT_EQ(m->mode("EMAIL")->key, "work");     // no key is "EMAIL"; the name "Email" is
    EXPECT_EQ(m->mode("wOrK ")->key, "email");    // keys match exactly, names in any case
    // Blank text is empty once trimmed and finds nothing.
    EXPECT_FALSE(m->mode("   "));
    EXPECT_FALSE(m->mode("nothing"));

    QSignalSpy changed(m.get(), &ModeManager::activeModeChanged);
    portal.update(false, [](PortalState &s) { s.activeModeKey = "work"; });
    m->syncActiveModeFromPortal();
    EXPECT_EQ(m->activeModeKey(), "work");
    // The shared state can name a mode this manager does not have. The sync then keeps the current
    // one and sends no signal, which is why the count below stays at 1.
    portal.update(false, [](PortalState &s) { s.activeModeKey = "gone"; });
    m->syncActiveModeFromPortal();
    EXPECT_EQ(m->activeModeKey(), "work");
    EXPECT_EQ(changed.count(), 1);
}

// A model set for every mode also changes the fields that go with it: the German mode takes the
// model's language "en", and its realtimeOutput goes off.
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
    // Made before the call, so that saves signalled during it are counted as well.
    QSignalSpy saved(m.get(), &ModeManager::modeSaved);
    m->applyModelToAllModes(english);
    EXPECT_FALSE(m->hasPendingSave("de")); // replaced by the immediate writes
    EXPECT_EQ(m->activeMode().voiceModelID, "english-only");
    // One save for each of the two modes, de and voice. With the long delay given above, they can
    // only arrive in time if they are written at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.count() == 2; }, 30000));
    EXPECT_EQ(fileMode("de").language, "en");
    EXPECT_FALSE(fileMode("de").realtimeOutput);
    EXPECT_EQ(fileMode("voice").voiceModelID, "english-only");
}

// The start-up load reads the files on the store's writer thread while the screens may already
// change modes: whatever was changed meanwhile is still there once the load is done, in memory,
// in the shared state, and in the files a later start reads.
TEST_F(ModeStore, ChangesMadeWhileTheLoadIsUnderWaySurviveIt)
{
    Model english;
    english.id = "english-only";
    english.type = ModelType::voice;
    english.language = "en";
    const Mode gamma = modeNamed("c", "Gamma");
    const Mode delta = modeNamed("d", "Delta");
    // One change made during the load, and the state expected once the load is done.
    struct Case
    {
        const char *name;
        bool emptyFolder;
        std::function<void(ModeManager &)> change;
        QStringList keys; // after the load
        QString active;
        QMap<QString, QString> names; // mode key → name
        QString voiceModel;           // every mode's, when set
    };
    // The order handed to every load. It is also used with the empty folder, where a and b name no
    // files.
    const QStringList stored = {"voice", "a", "b"};
    // The changes concern modes the manager has not loaded yet. An edit of a must win over the
    // Alpha on disk, and a deleted b must not come back when its file is read. The lambdas hold
    // gamma, delta and english by reference, so those must outlive this list.
    const QList<Case> cases = {
        {"create",
         false,
         [&](ModeManager &m) { m.updateMode(gamma, 20); },
         {"voice", "a", "b", "c"},
         "a",
         {{"c", "Gamma"}},
         {}},
        {"edit",
         false,
         [](ModeManager &m) { m.updateMode(modeNamed("a", "Renamed"), 20); },
         stored,
         "a",
         {{"a", "Renamed"}, {"b", "Beta"}},
         {}},
        {"delete", false, [](ModeManager &m) { m.deleteMode(modeNamed("b", "Beta")); }, {"voice", "a"}, "a", {}, {}},
        {"reorder",
         false,
         [&](ModeManager &m) {
             m.updateMode(gamma, 20);
             m.updateMode(delta, 20);
             // This list lacks voice, a and b because they are not loaded yet, and that must not
             // count as deleting them. They come first in the stored order, followed by d and c as
             // set here.
             m.setModes({delta, gamma});
         },
         {"voice", "a", "b", "d", "c"},
         "a",
         {},
         {}},
        {"set active",
         false,
         [&](ModeManager &m) {
             m.updateMode(gamma, 20);
             // The choice made during the load wins over the "a" found in the shared state.
             m.setActiveMode(gamma);
         },
         {"voice", "a", "b", "c"},
         "c",
         {},
         {}},
        {"model for every mode",
         false,
         [&](ModeManager &m) { m.applyModelToAllModes(english); },
         stored,
         "a",
         {},
         "english-only"},
        {"first start, default mode edited",
         true,
         [](ModeManager &m) { m.updateMode(modeNamed("voice", "Dictation", ModeType::voice), 20); },
         {"voice"},
         "voice",
         {{"voice", "Dictation"}},
         {}},
    };

    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case has its own folder and state file, so nothing carries over from the one
        // before.
        const QString caseFolder = dirs.path() + QStringLiteral("/during-load-%1").arg(i);
        QDir().mkpath(caseFolder);
        Portal shared{Portal::Source::app, dirs.container() + QStringLiteral("/state-%1.json").arg(i), nullptr};
        if (!c.emptyFolder) {
            const QList<Mode> onDisk = {Mode::defaultVoiceMode(), modeNamed("a", "Alpha"), modeNamed("b", "Beta")};
            for (const Mode &mode : onDisk) {
                QFile f(caseFolder + "/" + mode.key + ".json");
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QJsonDocument(mode.toJson()).toJson());
            }
            // The active key is set to "a" and not to the default "voice", so the test shows that
            // the load takes it from the shared state.
            shared.update(false, [](PortalState &s) { s.activeModeKey = "a"; });
        }
        auto gate = std::make_shared<GatedSecrets>();
        auto m = std::make_unique<ModeManager>(&shared, caseFolder, gate, 20);
        auto opening = qScopeGuard([&] { gate->open(); }); // the store's end never waits on it

        bool done = false;
        auto run = [](ModeManager *manager, QStringList order, bool *flag) -> QCoro::Task<void> {
            co_await manager->loadModes(order);
            *flag = true;
        };
        auto loading = run(m.get(), stored, &done);
        // The load has started but not finished. This thread's event loop does not run again until
        // qWaitFor, so the change below falls inside the load.
        ASSERT_FALSE(done);
        c.change(*m);
        gate->open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));

        EXPECT_EQ(keys(m->modes()).join(' ').toStdString(), c.keys.join(' ').toStdString());
        EXPECT_EQ(m->activeModeKey().toStdString(), c.active.toStdString());
        for (auto it = c.names.begin(); it != c.names.end(); ++it) {
            const std::optional<Mode> mode = m->mode(it.key());
            // A missing mode is compared as "(none)", so the test reports it instead of reading an
            // empty optional.
            EXPECT_EQ(mode ? mode->name.toStdString() : "(none)", it.value().toStdString()) << it.key().toStdString();
        }
        for (const Mode &mode : m->modes()) {
            if (!c.voiceModel.isEmpty()) {
                EXPECT_EQ(mode.voiceModelID, c.voiceModel) << mode.key.toStdString();
            }
        }
        QStringList published;
        for (const PortalMode &mode : shared.read().modes)
            published << mode.key;
        // Joined in order, so the published list must match in sequence as well as in content.
        EXPECT_EQ(published.join(' ').toStdString(), c.keys.join(' ').toStdString());
        EXPECT_EQ(shared.read().activeModeKey.toStdString(), c.active.toStdString());

        // What the next start reads.
        m->flush();
        const QList<Mode> inMemory = m->modes();
        // The first manager ends before the second opens the same folder, so the two never work on
        // it at once.
        m.reset();
        ModeManager reopened(&shared, caseFolder, gate, 20);
        load(reopened, c.keys);
        // Compares the JSON of every mode, so a field that reached memory but not the file shows
        // up here.
        EXPECT_EQ(describe(reopened.modes()), describe(inMemory));
        EXPECT_EQ(reopened.activeModeKey().toStdString(), c.active.toStdString());
    }
}

// Without a load the list is empty and the default voice mode is active, so both calls set what is
// already there. Signals are for real changes only.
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
