/*
 * Runs a real ModelManager on fakes of its model sources, voice model store, engines, vocabulary
 * and clock. Tests set the fakes' fields first, then build the manager and, where stored models
 * matter, call load. Asynchronous work goes on while the event loop turns, so tests hold it with
 * flags such as holdKeys, check the state in between, release it and wait with qWaitFor. Downloads
 * are addressed by the index of their call: store.report(0, ...) and store.finish(0) act on the
 * first one.
 */
#include "support/models/Fakes.h"
#include "models/ModelManager.h"
#include "models/URLError.h"
#include "support/TempDir.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using Kind = VoiceModelStatus::Kind;
using namespace std::chrono_literals;

namespace {

Model languageModel(const QString &id, const QString &name = QStringLiteral("Custom"))
{
    Model m;
    m.id = id;
    m.name = name;
    m.type = ModelType::language;
    m.engine = EngineType::cloud;
    m.provider = providers::custom();
    m.format = providers::custom();
    return m;
}

// Differs from a user's own model in the organization flag and the host, not in type or engine.
Model organizationModel(const QString &id)
{
    Model m = languageModel(id, QStringLiteral("Org"));
    m.belongsToOrganization = true;
    m.hostURL = QStringLiteral("llm.org.test");
    return m;
}

// The language model id is set even when languageEnabled is false, so tests can show that the
// switch decides and not the id.
Mode mode(const QString &voice, bool languageEnabled = false, const QString &language = QStringLiteral("nl-1"))
{
    Mode m;
    m.key = QStringLiteral("k");
    m.voiceModelID = voice;
    m.languageModelEnabled = languageEnabled;
    m.languageModelID = language;
    return m;
}

// APIKey stays empty, which matters to the keyring tests: saving such a configuration may be
// refused while the stored key is unknown.
ModelConfiguration configuration(const QString &id, ModelType type = ModelType::language)
{
    ModelConfiguration c;
    c.id = id;
    c.name = QStringLiteral("Config ") + id;
    c.providerID = QStringLiteral("openai");
    c.modelID = QStringLiteral("gpt");
    c.type = type;
    return c;
}

class ModelManagerTest : public ::testing::Test
{
protected:
    // Hands out pointers to the fixture's members and a callback that captures this. A manager
    // must therefore not outlive the fixture; as a local of the test body it is gone before it.
    ModelManager::Dependencies deps()
    {
        return {&sources, &store, &engines, &vocabulary, [this](DarwinNotification n) { posted.append(n); }, &clock};
    }

    // Turns the event loop until loadModels is done. The keys from the keyring are not part of
    // that and may still be on their way.
    void load(ModelManager &manager) { QCoro::waitFor(manager.loadModels()); }

    // GoogleTest builds a new fixture for each test, so call indexes, counters and saved lists
    // start from zero.
    IsolatedDirs dirs;
    FakeSources sources;
    FakeStore store;
    FakeEngines engines;
    FakeVocabulary vocabulary;
    ManualClock clock;
    QList<DarwinNotification> posted;
};

TEST_F(ModelManagerTest, LookupsTakeTheFirstMatchInListOrder)
{
    // One custom model takes the id of a built-in language model, the other that of a built-in
    // voice model.
    Model shadowing = languageModel("sv-gpt-5", "My GPT-5");
    Model voiceTwin = languageModel("tiny", "Tiny language model");
    sources.custom = {shadowing, voiceTwin};
    sources.organization = {organizationModel("org-1")};
    sources.remote = {languageModel("remote-1")};
    ModelManager manager(deps());
    load(manager);

    const QList<Model> all = manager.allModels();
    // 40 built-ins, two custom models, one of the organization and one remote. Equal ids are not
    // merged, so the first custom model stands at index 40.
    EXPECT_EQ(all.size(), 22 + 18 + 2 + 1 + 1);
    EXPECT_EQ(all.at(22 + 18).id, "sv-gpt-5"); // listed twice: the custom copy after the built-ins
    // The built-in comes first in the list and wins over "My GPT-5".
    EXPECT_EQ(manager.languageModel("sv-gpt-5")->name, "GPT-5");
    // Lookups also go by type: the id "tiny" gives the voice model here and the custom language
    // model on the next line.
    EXPECT_EQ(manager.voiceModel("tiny")->type, ModelType::voice);
    EXPECT_EQ(manager.languageModel("tiny")->name, "Tiny language model");
    EXPECT_FALSE(manager.languageModel("nv-1")); // a voice model only
    EXPECT_FALSE(manager.voiceModel("sv-gpt-5"));
    EXPECT_EQ(manager.languageModel("remote-1")->id, "remote-1");
    EXPECT_TRUE(manager.isOrganizationModel(organizationModel("org-1")));
    EXPECT_FALSE(manager.isOrganizationModel(languageModel("remote-1")));
}

TEST_F(ModelManagerTest, LanguageModelOfAMode)
{
    // No load is needed, since the built-in models are there from construction.
    ModelManager manager(deps());
    Mode m = mode("nv-1", false, "sv-gpt-5");
    EXPECT_FALSE(manager.languageModel(m));
    m.languageModelEnabled = true;
    // The mode may name a provider, which then replaces the one the model came with. An unknown
    // name gives the maker, while an unknown model id gives no model at all.
    m.languageModelProviderID = "openai";
    const auto withProvider = manager.languageModel(m);
    ASSERT_TRUE(withProvider);
    EXPECT_EQ(withProvider->provider, *IntelligenceProvider::lookup("openai"));
    m.languageModelProviderID = "not-a-provider";
    EXPECT_EQ(manager.languageModel(m)->provider, providers::maker());
    m.languageModelID = "missing";
    EXPECT_FALSE(manager.languageModel(m));
}

TEST_F(ModelManagerTest, CloudPolicyJudgesTheModelATakeWouldUse)
{
    // The id "shared-id" exists twice, and the organization flag must be read from the entry a
    // lookup would return, not from any entry with that id.
    sources.organization = {organizationModel("org-llm"), organizationModel("shared-id")};
    // The user's own model shadows the organization's model of the same id.
    sources.custom = {languageModel("shared-id", "Mine")};
    ModelManager manager(deps());
    load(manager);

    struct Case
    {
        Mode mode;
        bool cloudEnabled;
        bool expected;
        const char *what;
    };
    // The result is true when cloud use is off and the mode would still reach a cloud model that
    // is not the organization's. A language model counts just when it is switched on, and an
    // unknown voice model counts as no use. For "shared-id" the custom copy is found first, hence
    // true.
    const QList<Case> cases{
        {mode("nv-1"), true, false, "cloud allowed"},
        {mode("nv-1"), false, true, "cloud voice model the organization does not list"},
        {mode("tiny"), false, false, "on-device voice model"},
        {mode("tiny", true, "org-llm"), false, false, "organization language model"},
        {mode("tiny", true, "sv-gpt-5"), false, true, "maker's cloud language model"},
        {mode("tiny", false, "sv-gpt-5"), false, false, "language model switched off"},
        {mode("no-such-voice"), false, false, "unknown voice model"},
        {mode("tiny", true, "shared-id"), false, true, "custom model shadowing an organization id"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(manager.modeUsesCloudModels(c.mode, c.cloudEnabled), c.expected) << c.what;
}

TEST_F(ModelManagerTest, VoiceModelStatus)
{
    // "nv-1" is a cloud model and is listed as installed to show that this does not change its
    // status.
    store.installed = {"tiny", "nv-1"};
    ModelManager manager(deps());
    load(manager);
    EXPECT_EQ(manager.voiceModelStatus(Model::n3Voice()).kind, Kind::ready); // cloud, even when "installed"
    EXPECT_EQ(manager.voiceModelStatus(Model::n3Language()).kind, Kind::ready);
    EXPECT_EQ(manager.voiceModelStatus(Model::whisperTiny()).kind, Kind::downloaded);
    EXPECT_EQ(manager.voiceModelStatus(Model::parakeetV3()).kind, Kind::notDownloaded);
    // Starts call 0 of the store, which the report on the next line then moves to a quarter.
    manager.downloadVoiceModel(Model::parakeetV3());
    store.report(0, 0.25);
    EXPECT_EQ(manager.voiceModelStatus(Model::parakeetV3()), (VoiceModelStatus{Kind::downloading, 0.25}));
    manager.downloadVoiceModel(Model::whisperTiny()); // installed and downloading: still downloaded
    EXPECT_EQ(manager.voiceModelStatus(Model::whisperTiny()).kind, Kind::downloaded);
}

TEST_F(ModelManagerTest, LoadsPublishOnlyChanges)
{
    sources.custom = {languageModel("c1")};
    sources.remote = {languageModel("r1")};
    store.installed = {"tiny"};
    ModelManager manager(deps());
    // The spies are connected before the first load, or its signals would be missed.
    QSignalSpy custom(&manager, &ModelManager::customModelsChanged);
    QSignalSpy organization(&manager, &ModelManager::organizationModelsChanged);
    QSignalSpy installed(&manager, &ModelManager::installedVoiceModelIDsChanged);
    QSignalSpy all(&manager, &ModelManager::allModelsChanged);
    load(manager);
    // The installed ids have a signal of their own and do not count as a change of the model list.
    EXPECT_EQ(all.count(), 2); // custom and remote changed
    EXPECT_EQ(custom.count(), 1);
    EXPECT_EQ(organization.count(), 0); // empty stays empty
    EXPECT_EQ(installed.count(), 1);
    EXPECT_EQ(manager.remoteModels().first().id, "r1");
    // The same values come back from the sources, so nothing is announced a second time.
    load(manager);
    EXPECT_EQ(custom.count(), 1);
    EXPECT_EQ(installed.count(), 1);
    // Lists are compared by their full values and not just by id, so a change of speed is enough.
    sources.custom.first().speed = 3; // one field differs: a new value
    load(manager);
    EXPECT_EQ(custom.count(), 2);
}

TEST_F(ModelManagerTest, CustomModelEdits)
{
    ModelManager manager(deps());
    QSignalSpy changed(&manager, &ModelManager::customModelsChanged);
    // The configuration is valid and is stored, but makeModel gives no model for this type, so
    // there is nothing to list or announce.
    manager.addCustomModel(configuration("vad-1", ModelType::vad));
    EXPECT_EQ(sources.saved.size(), 1); // saved all the same
    EXPECT_TRUE(manager.customModels().isEmpty());
    EXPECT_EQ(changed.count(), 0);

    manager.addCustomModel(configuration("a"));
    manager.addCustomModel(configuration("b"));
    ModelConfiguration edited = configuration("a");
    edited.name = "Edited";
    // Uses the id "a" again, which replaces the entry: the list goes from a, b to b, Edited.
    manager.addCustomModel(edited);
    ASSERT_EQ(manager.customModels().size(), 2);
    EXPECT_EQ(manager.customModels().at(0).id, "b");
    EXPECT_EQ(manager.customModels().at(1).name, "Edited"); // an edit moves to the end
    // Three listed adds give 3 x 2 = 6 signals, two for each add, even for one with a new id. The
    // vad configuration before them gave none.
    EXPECT_EQ(changed.count(), 6);

    manager.removeCustomModel("a");
    // The list is shorter at once, while the deletion in the sources follows later and has to be
    // waited for.
    EXPECT_EQ(manager.customModels().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sources.deletedIDs() == QStringList{"a"}; }, 10000));
}

TEST_F(ModelManagerTest, AModelThatCouldNotBeSavedIsNotListedAsIfItWere)
{
    ModelManager manager(deps());
    // A failed save must give false and leave the list alone; the same call works once saving
    // does.
    sources.savesSucceed = false; // no keyring to keep its key
    EXPECT_FALSE(manager.addCustomModel(configuration("a")));
    EXPECT_TRUE(manager.customModels().isEmpty());
    sources.savesSucceed = true;
    EXPECT_TRUE(manager.addCustomModel(configuration("a")));
    EXPECT_EQ(manager.customModels().size(), 1);
}

// The custom models' keys come from a keyring that may hold its answer: the load never waits
// for them, a take's language model waits only for that answer, and a key the keyring did not
// give is said, never taken for an empty one.
TEST_F(ModelManagerTest, TheKeyringsAnswerFillsInKeysWithoutHoldingTheLoad)
{
    struct Case
    {
        const char *name;
        LanguageModelSources::CustomModelKeys answer;
        std::optional<QString> key; // the take's model's key, when it can be used
    };
    // An answer has two parts: the keys that were read, by model id, and the ids whose key could
    // not be read. An id in the second part must not be treated as a model with an empty key.
    LanguageModelSources::CustomModelKeys given;
    given.keys.insert("c1", "sk-given");
    LanguageModelSources::CustomModelKeys unreadable;
    unreadable.unreadable.insert("c1");
    // Both rounds share the fixture's sources, so each one sets the models, the hold and the
    // answer anew before it builds its own manager.
    for (const Case &c : {Case{"the keyring gives the key", given, QString("sk-given")},
                          Case{"the keyring does not answer", unreadable, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        Model stored = languageModel("c1", "Mine");
        // The model arrives from the sources without its key, which the manager fills in later.
        stored.APIKey = QString();
        sources.custom = {stored};
        sources.holdKeys = true;
        sources.keys = c.answer;
        ModelManager manager(deps());
        load(manager); // returns while the keys are held
        ASSERT_EQ(manager.customModels().size(), 1);
        EXPECT_TRUE(manager.isReadingKeyring());

        std::optional<ModelManager::KeyedLanguageModel> keyed;
        // A coroutine keeps its parameters in its own frame but not the captures of a lambda, so
        // everything it needs is passed in. The targets of both pointers are locals that live
        // until the wait below is over.
        auto take = [](ModelManager *m, Mode mode,
                       std::optional<ModelManager::KeyedLanguageModel> *out) -> QCoro::Task<void> {
            *out = co_await m->keyedLanguageModel(mode);
        };
        // A QCoro task starts running at once and stops at its first real wait, so the request is
        // already pending on the next line. The task is kept in a variable until the answer is in.
        auto waiting = take(&manager, mode("local-1", true, "c1"), &keyed);
        // An edit that leaves the key empty while the stored one is unknown would put an empty
        // key in its place: it is refused.
        EXPECT_FALSE(manager.addCustomModel(configuration("c1")));
        EXPECT_TRUE(sources.saved.isEmpty());
        EXPECT_FALSE(keyed) << "the take's model was told before the keyring answered";

        // The answer arrives through the event loop, so keyed is filled during the wait and not on
        // this line.
        sources.holdKeys = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyed.has_value(); }, 10000));
        EXPECT_FALSE(manager.isReadingKeyring());
        if (c.key) {
            ASSERT_TRUE(keyed->model);
            // The key must be in the take's copy of the model as well as in the manager's list.
            EXPECT_EQ(keyed->model->APIKey, c.key);
            EXPECT_FALSE(keyed->problem);
            EXPECT_EQ(manager.customModels().first().APIKey, c.key);
        } else {
            // The model is withheld instead of being handed out without a key, and the reason
            // names it so that the user knows which one is meant.
            EXPECT_FALSE(keyed->model);
            ASSERT_TRUE(keyed->problem);
            EXPECT_TRUE(keyed->problem->contains("keyring did not answer")) << keyed->problem->toStdString();
            EXPECT_TRUE(keyed->problem->contains("Mine"));
            EXPECT_FALSE(manager.addCustomModel(configuration("c1"))) << "still unknown";
        }
        // Only an empty key is refused while the stored one is unknown. A typed key replaces
        // whatever is stored, so nothing is lost by saving it.
        ModelConfiguration typed = configuration("c1");
        typed.APIKey = "sk-typed";
        EXPECT_TRUE(manager.addCustomModel(typed)) << "a key the user types is saved";
        // The next round expects an empty list of saves before its own typed key.
        sources.saved.clear();
    }
}

// A key the keyring did not give at the start is asked for again by the next take that needs
// it: once the keyring answers, the take and the list have it, without a restart; while it is
// still silent, the take says why, and nothing is written in the stored key's place.
TEST_F(ModelManagerTest, AKeyTheKeyringDidNotGiveIsAskedForAgainWhenATakeNeedsIt)
{
    Model stored = languageModel("c1", "Mine");
    stored.APIKey = QString();
    sources.custom = {stored};
    sources.keys.unreadable.insert("c1");
    ModelManager manager(deps());
    load(manager);
    // Lets the first read end without a key, so that what follows is a new request and not a wait
    // for the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isReadingKeyring(); }, 10000));
    EXPECT_TRUE(manager.isCustomModelKeyUnknown("c1"));

    // Each call asks for the model afresh, so the two uses below see the fake's answer as it is at
    // that moment.
    const auto take = [&] { return QCoro::waitFor(manager.keyedLanguageModel(mode("local-1", true, "c1"))); };
    // Still silent: said, and the model is left out.
    const ModelManager::KeyedLanguageModel silent = take();
    EXPECT_FALSE(silent.model);
    ASSERT_TRUE(silent.problem);
    EXPECT_TRUE(silent.problem->contains("keyring did not answer")) << silent.problem->toStdString();
    EXPECT_TRUE(manager.isCustomModelKeyUnknown("c1"));

    // The keyring answers again.
    sources.keys = {};
    sources.keys.keys.insert("c1", "sk-given");
    const ModelManager::KeyedLanguageModel answered = take();
    ASSERT_TRUE(answered.model);
    EXPECT_EQ(answered.model->APIKey, QString("sk-given"));
    EXPECT_FALSE(answered.problem);
    // One take's successful read repairs the list too, so later takes find the key there.
    EXPECT_EQ(manager.customModels().first().APIKey, QString("sk-given"));
    EXPECT_FALSE(manager.isCustomModelKeyUnknown("c1"));
    EXPECT_TRUE(sources.saved.isEmpty()) << "a read never writes the key";
}

// The start's reads may have a queue of the keyring's time-outs before them: a take asks for its
// own model's key once and goes by that answer.
TEST_F(ModelManagerTest, ATakeWaitsForItsOwnKeyReadNotBehindTheStartsReads)
{
    Model stored = languageModel("c1", "Mine");
    stored.APIKey = QString();
    sources.custom = {stored};
    sources.keys.keys.insert("c1", "sk-given");
    // Holds the read of all keys that load begins, while the read of a single key can still be
    // answered.
    sources.holdPass = true;
    ModelManager manager(deps());
    load(manager);
    ASSERT_TRUE(manager.isReadingKeyring());

    const ModelManager::KeyedLanguageModel keyed = QCoro::waitFor(
        manager.keyedLanguageModel(mode("local-1", true, "c1")));
    ASSERT_TRUE(keyed.model);
    EXPECT_EQ(keyed.model->APIKey, QString("sk-given"));
    EXPECT_TRUE(manager.isReadingKeyring()) << "the start's read is still held";
    // The count covers reads of a single key: the take made one and did not repeat it.
    EXPECT_EQ(sources.keyReads, 1);

    // The start's read ends later with nothing more to say: the key stays.
    sources.keys = {};
    // The late answer of the first read says the key is unreadable. It is older news than the key
    // the take got, so it must neither clear that key nor mark it unknown.
    sources.keys.unreadable.insert("c1");
    sources.holdPass = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isReadingKeyring(); }, 10000));
    EXPECT_EQ(manager.customModels().first().APIKey, QString("sk-given"));
    EXPECT_FALSE(manager.isCustomModelKeyUnknown("c1"));
}

// A take's mode that asks for a rewrite by a model the library does not hold (its file gone or
// unreadable) gets no model and a reason, so the take cannot pass as rewritten.
TEST_F(ModelManagerTest, ATakesLanguageModelThatIsMissingIsSaid)
{
    sources.custom = {languageModel("c1", "Mine")};
    ModelManager manager(deps());
    load(manager);
    // A missing model and a switched-off one both give no model; the problem text tells them
    // apart.
    struct Case
    {
        const char *name;
        Mode mode;
        std::optional<QString> model;
        bool problem;
    };
    Mode missing = mode("local-1", true, "gone");
    // The message quotes the mode's name, so the test needs one it can look for.
    missing.name = QStringLiteral("Message");
    for (const Case &c :
         {Case{"held", mode("local-1", true, "c1"), QString("c1"), false}, Case{"missing", missing, std::nullopt, true},
          Case{"language model off", mode("local-1", false, "gone"), std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        const ModelManager::KeyedLanguageModel keyed = QCoro::waitFor(manager.keyedLanguageModel(c.mode));
        // Reduces the model to its id, so that "no model" and "the right model" are checked in one
        // comparison.
        EXPECT_EQ(keyed.model ? std::optional<QString>(keyed.model->id) : std::nullopt, c.model);
        // Stops the test on a mismatch, because the lines below read the text without checking
        // again that it is there.
        ASSERT_EQ(keyed.problem.has_value(), c.problem);
        if (c.problem) {
            EXPECT_TRUE(keyed.problem->contains("missing")) << keyed.problem->toStdString();
            EXPECT_TRUE(keyed.problem->contains("\"Message\"")) << keyed.problem->toStdString();
            EXPECT_TRUE(keyed.problem->contains("kept as transcribed")) << keyed.problem->toStdString();
        }
    }
}

// Saved from a screen: the key goes to a keyring that may not answer, and the window's thread
// goes on meanwhile; the model is listed once the save has kept it.
TEST_F(ModelManagerTest, ACustomModelIsSavedOffTheWindowsThread)
{
    ModelManager manager(deps());
    // Keeps the save from finishing, so the state in the middle of it can be looked at.
    sources.holdSaves = true;
    ModelConfiguration typed = configuration("a");
    typed.APIKey = "sk-typed";
    std::optional<bool> saved;
    // The configuration is taken by value and therefore lives in the coroutine's frame while the
    // save is held.
    auto save = [](ModelManager *m, ModelConfiguration c, std::optional<bool> *out) -> QCoro::Task<void> {
        *out = co_await m->saveCustomModel(c);
    };
    auto saving = save(&manager, typed, &saved);
    bool answered = false;
    // A timer of zero fires at the next turn of the event loop. If the save blocked this thread,
    // the turn would not come and answered would stay false.
    QTimer::singleShot(0, [&] { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << "the thread waited for the save";
    EXPECT_FALSE(saved);
    EXPECT_TRUE(manager.customModels().isEmpty()) << "listed before it was kept";

    sources.holdSaves = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 10000));
    EXPECT_TRUE(*saved);
    ASSERT_EQ(manager.customModels().size(), 1);
    EXPECT_EQ(manager.customModels().first().APIKey, QString("sk-typed"));
}

TEST_F(ModelManagerTest, DownloadLifecycle)
{
    ModelManager manager(deps());
    manager.downloadVoiceModel(Model::whisperTiny());
    // A second request for a model that is already downloading is dropped, so the store sees one
    // call.
    manager.downloadVoiceModel(Model::whisperTiny());
    ASSERT_EQ(store.calls.size(), 1);
    EXPECT_FALSE(store.calls[0]->archive);
    EXPECT_EQ(manager.voiceModelDownloadProgress().value("tiny"), 0);
    manager.downloadVoiceModel(Model::parakeetV3());
    // A different model downloads alongside the first. This one comes as an archive, which the
    // call has to tell the store.
    ASSERT_EQ(store.calls.size(), 2);
    EXPECT_TRUE(store.calls[1]->archive);

    QSignalSpy progress(&manager, &ModelManager::voiceModelDownloadProgressChanged);
    store.report(0, 0.5);
    store.report(0, 1.0);
    EXPECT_EQ(progress.count(), 2);
    store.finish(0);
    // The end of a download is handled through the event loop, so the manager's lists may be read
    // just after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.calls[0]->finished; }));
    EXPECT_TRUE(manager.installedVoiceModelIDs().contains("tiny"));
    EXPECT_FALSE(manager.voiceModelDownloadProgress().contains("tiny"));
    // Finishing one download removes its own progress entry and leaves that of the other.
    EXPECT_TRUE(manager.voiceModelDownloadProgress().contains("nvidia_parakeet-v3_494MB"));
    EXPECT_FALSE(manager.lastVoiceModelDownloadFailure());
}

TEST_F(ModelManagerTest, FailuresAreRecordedAndCancellationsAreNot)
{
    struct Case
    {
        std::exception_ptr error;
        bool recorded;
        const char *what;
    };
    // A cancellation can arrive as either of two exception types, and both must be recognised: the
    // user asked for it, so it is not shown as a failure.
    const QList<Case> cases{
        {std::make_exception_ptr(netError(Net::NetError::Kind::timedOut)), true, "time-out"},
        {std::make_exception_ptr(URLError(URLError::Code::badServerResponse)), true, "HTTP 404"},
        {std::make_exception_ptr(URLError(URLError::Code::cancelled)), false, "URL loading cancelled"},
        {std::make_exception_ptr(netError(Net::NetError::Kind::cancelled)), false, "transfer cancelled"},
    };
    for (const Case &c : cases) {
        // A store of its own makes the download call 0 in each round. It is declared before the
        // manager and so outlives it.
        FakeStore local;
        auto d = deps();
        d.storage = &local;
        ModelManager manager(d);
        manager.downloadVoiceModel(Model::whisperTiny());
        local.finish(0, c.error);
        ASSERT_TRUE(QTest::qWaitFor([&] { return local.calls[0]->finished; }));
        EXPECT_EQ(manager.lastVoiceModelDownloadFailure().has_value(), c.recorded) << c.what;
        EXPECT_TRUE(manager.voiceModelDownloadProgress().isEmpty()) << c.what;
        EXPECT_FALSE(manager.installedVoiceModelIDs().contains("tiny")) << c.what;
    }

    ModelManager manager(deps());
    manager.downloadVoiceModel(Model::whisperTiny());
    store.finish(0, std::make_exception_ptr(URLError(URLError::Code::badServerResponse)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.calls[0]->finished; }));
    EXPECT_EQ(manager.lastVoiceModelDownloadFailure()->id, "tiny");
    // The second download succeeds, and the failure of the first must stay visible all the same.
    manager.downloadVoiceModel(Model::parakeetV3());
    store.finish(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.calls[1]->finished; }));
    EXPECT_EQ(manager.lastVoiceModelDownloadFailure()->id, "tiny"); // only the screen clears it
    manager.setLastVoiceModelDownloadFailure(std::nullopt);
    EXPECT_FALSE(manager.lastVoiceModelDownloadFailure());
}

TEST_F(ModelManagerTest, CancelledDownloadBlocksARestartUntilItHasFinished)
{
    store.honourCancel = false; // the transfer notices the cancel only later
    ModelManager manager(deps());
    manager.downloadVoiceModel(Model::whisperTiny());
    // Cancelling signals the token and deletes the model's files at once, but the progress entry
    // stays until the transfer has ended. That entry is what stops the restart below.
    manager.cancelVoiceModelDownload(Model::whisperTiny());
    EXPECT_TRUE(store.calls[0]->cancel.isCancelled());
    EXPECT_EQ(store.deletedIDs, QStringList{"tiny"});
    manager.downloadVoiceModel(Model::whisperTiny());
    EXPECT_EQ(store.calls.size(), 1);

    // The outcome of a cancelled download is dropped even when it is a success: the model is not
    // listed as installed, and no failure is recorded.
    store.finish(0); // ends normally although cancelled
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.calls[0]->finished; }));
    EXPECT_FALSE(manager.installedVoiceModelIDs().contains("tiny"));
    EXPECT_FALSE(manager.lastVoiceModelDownloadFailure());
    EXPECT_TRUE(manager.voiceModelDownloadProgress().isEmpty());
    // With the old transfer over and its entry gone, the same model can be downloaded again.
    manager.downloadVoiceModel(Model::whisperTiny());
    EXPECT_EQ(store.calls.size(), 2);
}

TEST_F(ModelManagerTest, RestartAfterDeleteKeepsItsOwnEntries)
{
    store.honourCancel = false;
    ModelManager manager(deps());
    manager.downloadVoiceModel(Model::whisperTiny());
    manager.deleteVoiceModel(Model::whisperTiny()); // removes the progress entry at once
    // Unlike after a cancel, the entry is already gone, so a second transfer starts while the
    // first still runs. From here on two tasks share one model id.
    manager.downloadVoiceModel(Model::whisperTiny());
    ASSERT_EQ(store.calls.size(), 2);
    store.report(1, 0.4);
    // The old task ends while the new one stands at 0.4. It must recognise that the entry is no
    // longer its own, or the new download would vanish from the list.
    store.finish(0, std::make_exception_ptr(netError(Net::NetError::Kind::cancelled)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.calls[0]->finished; }));
    // The old task's clean-up leaves the new download alone.
    EXPECT_EQ(manager.voiceModelStatus(Model::whisperTiny()), (VoiceModelStatus{Kind::downloading, 0.4}));
    store.calls[0]->progress(0.9); // a late report of the old transfer is ignored
    EXPECT_EQ(manager.voiceModelDownloadProgress().value("tiny"), 0.4);
    // The new download ends normally, which shows that the earlier cancel did not stick to the
    // model id.
    store.finish(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.calls[1]->finished; }));
    EXPECT_TRUE(manager.installedVoiceModelIDs().contains("tiny"));
    EXPECT_TRUE(manager.voiceModelDownloadProgress().isEmpty());
}

TEST_F(ModelManagerTest, DeletingTheLastOnDeviceModelRemovesTheVocabularyBundle)
{
    store.installed = {"tiny", "base"};
    ModelManager manager(deps());
    load(manager);
    // "base" is still on the device and needs the vocabulary bundle, so the bundle has to stay.
    manager.deleteVoiceModel(Model::whisperTiny());
    EXPECT_EQ(vocabulary.removals, 0);
    // One delete reaches the store twice for the same id, so a store must cope with a model that
    // is already gone.
    EXPECT_EQ(store.deletedIDs, (QStringList{"tiny", "tiny"}));
    EXPECT_FALSE(manager.installedVoiceModelIDs().contains("tiny"));
    manager.deleteVoiceModel(*manager.voiceModel("base"));
    EXPECT_EQ(vocabulary.removals, 1);
    // This is a cloud model with no files on the device. The bundle is asked to go a second time,
    // so its removal has to bear being repeated.
    manager.deleteVoiceModel(Model::n3Voice()); // nothing on-device left: the check runs again
    EXPECT_EQ(vocabulary.removals, 2);
}

TEST_F(ModelManagerTest, DeleteGoesOnWhenRemovalFails)
{
    store.installed = {"tiny"};
    // The exception must not leave deleteVoiceModel, and the id is dropped from the installed ones
    // although the store could not remove the files.
    store.onDelete = [](const Model &) { throw std::runtime_error("read-only"); };
    ModelManager manager(deps());
    load(manager);
    manager.deleteVoiceModel(Model::whisperTiny());
    EXPECT_FALSE(manager.installedVoiceModelIDs().contains("tiny"));
    EXPECT_TRUE(manager.voiceModelDownloadProgress().isEmpty());
}

TEST_F(ModelManagerTest, ManagerGoneWhileDownloading)
{
    // Held by pointer so that it can be destroyed in the middle of the test, before the fixture
    // and its store.
    auto manager = std::make_unique<ModelManager>(deps());
    manager->downloadVoiceModel(Model::whisperTiny());
    // The transfer ignores the cancel and so outlives the manager. The report and the finish below
    // then call back into a manager that no longer exists.
    store.honourCancel = false;
    manager.reset();
    store.report(0, 0.5);
    store.finish(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.calls[0]->finished; }));
    SUCCEED(); // nothing was written into the destroyed manager
}

} // namespace
