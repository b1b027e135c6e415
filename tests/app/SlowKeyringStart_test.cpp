// A start while the keyring does not answer: the program's own private Secret Service, its
// keyring daemon stopped until the window has drawn its first frame. The frame comes, the
// history's clean-up (which needs the organisation's policy from the keyring) waits, and once
// the keyring answers the clean-up runs.
#include "support/app/ProgramRig.h"

#include "foundation/Vault.h"
#include "foundation/records/Mode.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "language-models/CustomLanguageModelService.h"
#include "models/ModelConfiguration.h"
#include "platform/keychain/SecretStore.h"
#include "shell/bridge/Portal.h"
#include "shell/stores/VaultModeSecrets.h"
#include "support/LlmPeer.h"
#include "support/models/PeerModel.h"
#include "support/PulseInput.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <signal.h>

using namespace sonavra;

namespace {

class SlowKeyringStart : public test::ProgramRig
{
protected:
    void SetUp() override
    {
        ProgramRig::SetUp();
        ASSERT_TRUE(keyringDir.isValid());
        ASSERT_EQ(QProcess::execute(script(), {"start", keyringDir.path()}), 0);
        QFile pid(keyringDir.path() + "/keyring.pid");
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        keyringPid = pid.readAll().trimmed().toInt();
        ASSERT_GT(keyringPid, 0);
    }
    void TearDown() override
    {
        if (keyringPid > 0)
            ::kill(keyringPid, SIGCONT);
        ProgramRig::TearDown();
        QProcess::execute(script(), {"stop", keyringDir.path()});
    }
    static QString script()
    {
        return qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/services/keyring/keyring-service";
    }

    // The keyring's daemon stops answering (its bus takes the program's calls and holds them),
    // then the program starts and draws its first frame.
    void startWithThePausedKeyring()
    {
        ASSERT_EQ(::kill(keyringPid, SIGSTOP), 0);
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + keyringDir.path() + "/bus").toUtf8());
        qputenv("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop.debug=true");
        startPrimary();
        ASSERT_TRUE(QTest::qWaitFor([&] { return primaryLog().contains("rendered", Qt::CaseInsensitive); }, 60000))
            << "no frame while the keyring did not answer";
    }

    QProcessEnvironment keyringEnvironment() const
    {
        QProcessEnvironment env = environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + keyringDir.path() + "/bus");
        return env;
    }

    // A returning user's files: the onboarding done, a custom language model and a dictation
    // mode whose API keys are in the keyring (put there while it still answers), and the Voice
    // mode in use on the tiny model, which needs nothing of the keyring.
    void writeReturningUser()
    {
        QDir().mkpath(dirs.path() + "/config/sonavra");
        QFile defaults(dirs.path() + "/config/sonavra/defaults.json");
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write(QJsonDocument(QJsonObject{{"hasCompletedOnboarding", true}}).toJson());
        defaults.close();

        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + keyringDir.path() + "/bus").toUtf8());
        const keychain::SecretStore keyring{QString::fromLatin1(Vault::kService)};
        const auto keep = [&](const QString &account, const QString &key) {
            ASSERT_TRUE(keyring.store(account, Vault::encode(key), "test " + account).ok()) << account.toStdString();
        };
        ModelConfiguration custom;
        custom.id = QStringLiteral("MY-MODEL-1");
        custom.name = QStringLiteral("My model");
        custom.providerID = QStringLiteral("openai");
        custom.modelID = QStringLiteral("gpt-5-mini");
        QDir().mkpath(dataRoot() + "/support/models");
        QFile model(dataRoot() + "/support/models/" + custom.id + ".json");
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        model.write(QJsonDocument(custom.toJson()).toJson());
        model.close();
        ASSERT_NO_FATAL_FAILURE(keep(CustomLanguageModelService::keyItemName(custom.id), "sk-custom-0123456789"));

        Mode keyed = Mode::defaultVoiceMode();
        keyed.key = QStringLiteral("keyed");
        keyed.name = QStringLiteral("Keyed");
        writeMode(keyed);
        ASSERT_NO_FATAL_FAILURE(keep(VaultModeSecrets::account(keyed.key), "sk-mode-0123456789"));

        writeSpeakingWhisperModel(dataRoot() + "/support/ggml-tiny.bin", test::WhisperShape{}, "and so my fellow");
        Mode voice = Mode::defaultVoiceMode();
        voice.voiceModelID = QStringLiteral("tiny");
        voice.mediaPlaybackBehavior = MediaPlaybackBehavior::mix; // the speech played goes on
        writeMode(voice);
        Portal(Portal::Source::app, sharedStateFile(), nullptr).update(false, [&](PortalState &state) {
            state.activeModeKey = voice.key;
        });
    }

    // The unix socket's path must stay short: the keyring's folder sits right under /tmp.
    QTemporaryDir keyringDir{"/tmp/sonavra-kr-XXXXXX"};
    qint64 keyringPid = 0;
};

TEST_F(SlowKeyringStart, TheFirstFrameComesWhileTheKeyringDoesNotAnswer)
{
    // A returning user who keeps recordings for a day, with a take of two hours ago and one of
    // ten days ago.
    QDir().mkpath(dirs.path() + "/config/sonavra");
    QFile defaults(dirs.path() + "/config/sonavra/defaults.json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(
        QJsonDocument(QJsonObject{{"hasCompletedOnboarding", true}, {"recordingPreservationPeriod", 86400}}).toJson());
    defaults.close();
    const QString recordings = dataRoot() + "/documents/recordings";
    const QString databasePath = dataRoot() + "/support/database/sonavra.sqlite";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(databasePath).path()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto storedFolders = [&] {
        DatabaseManager database(databasePath);
        QStringList names;
        for (const RecordingMetadata &m : RecordingRepository(database, recordings).fetchRecent(10))
            names << m.folderName;
        names.sort();
        return names;
    };
    {
        DatabaseManager database(databasePath);
        RecordingRepository repository(database, recordings);
        for (const auto &[name, age] : {std::pair{"recent", 2 * 3600}, std::pair{"expired", 10 * 86400}}) {
            RecordingMetadata m;
            m.id = QUuid::createUuid();
            m.folderName = QString::fromLatin1(name);
            m.datetime = now.addSecs(-age);
            m.rawResult = m.result = QStringLiteral("words");
            ASSERT_TRUE(QDir().mkpath(recordings + "/" + m.folderName));
            repository.storeTake(m);
        }
    }
    ASSERT_EQ(storedFolders(), (QStringList{"expired", "recent"}));

    ASSERT_NO_FATAL_FAILURE(startWithThePausedKeyring());
    EXPECT_EQ(storedFolders(), (QStringList{"expired", "recent"}))
        << "the clean-up did not wait for the organisation's policy";

    ASSERT_EQ(::kill(keyringPid, SIGCONT), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedFolders() == QStringList{"recent"}; }, 30000))
        << "the clean-up did not run once the keyring answered";
    EXPECT_FALSE(QFileInfo::exists(recordings + "/expired"));
}

} // namespace

namespace {

TEST_F(SlowKeyringStart, AQuitDoesNotWaitForTheKeyring)
{
    // A returning user whose organisation's policy and account are asked of the keyring at start.
    QDir().mkpath(dirs.path() + "/config/sonavra");
    QFile defaults(dirs.path() + "/config/sonavra/defaults.json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(
        QJsonDocument(QJsonObject{{"hasCompletedOnboarding", true}, {"recordingPreservationPeriod", 86400}}).toJson());
    defaults.close();
    ASSERT_NO_FATAL_FAILURE(startWithThePausedKeyring());

    // The keyring stays silent to the end. A quit that waited for it would sit out its calls'
    // own time-outs and then go on with their answers after the application had gone.
    const qsizetype logged = primaryLog().size();
    ASSERT_EQ(::kill(primary.processId(), SIGTERM), 0);
    ASSERT_TRUE(primary.waitForFinished(150000)) << "the program did not end while the keyring was silent";
    EXPECT_EQ(primary.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(primary.exitCode(), 0);
    const QString log = primaryLog();
    const QString sinceTheQuit = log.mid(logged);
    EXPECT_FALSE(sinceTheQuit.contains(QLatin1String("Timeout was reached")))
        << "the quit waited until the keyring's calls timed out";
    for (const char *fault :
         {"Timers can only be used with threads started with QThread", "Cannot be used without QApplication"})
        EXPECT_FALSE(log.contains(QLatin1String(fault))) << fault;
}

} // namespace

namespace {

// With the keyring stopped for good, the settings' model library opens by clicks and keys on the
// program's window, every one answered on screen; a signal then quits it as promptly as ever.
TEST_F(SlowKeyringStart, TheModelLibraryOpensAndAQuitIsObeyedWhileTheKeyringDoesNotAnswer)
{
    ASSERT_NO_FATAL_FAILURE(writeReturningUser());
    ASSERT_EQ(::kill(keyringPid, SIGSTOP), 0);
    QProcess driver;
    driver.setProcessEnvironment(keyringEnvironment());
    driver.setProcessChannelMode(QProcess::SeparateChannels);
    driver.setStandardErrorFile(dirs.path() + "/driver.log");
    driver.start(KEYRING_DRIVER, {});
    ASSERT_TRUE(driver.waitForStarted(10000));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += driver.readAllStandardOutput();
            return said.contains("answering") || driver.state() == QProcess::NotRunning;
        },
        240000));
    const auto log = [&] {
        QFile file(dirs.path() + "/driver.log");
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    ASSERT_TRUE(said.contains("answering")) << log();

    ASSERT_EQ(::kill(pid_t(driver.processId()), SIGTERM), 0);
    // The keyring stays silent: a quit that waited for it would sit out its calls' time-outs.
    EXPECT_TRUE(driver.waitForFinished(30000)) << "the quit waited for the keyring\n" << log();
    EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(driver.exitCode(), 0) << log();
    if (driver.state() != QProcess::NotRunning) {
        driver.kill();
        driver.waitForFinished(5000);
    }
}

// With the keyring stopped for good, a take in the Voice mode, which needs no key, starts,
// records the speech played into the microphone and is stored with its text.
TEST_F(SlowKeyringStart, ATakeThatNeedsNoKeyRecordsAndIsStoredWhileTheKeyringDoesNotAnswer)
{
    test::restorePulseMicrophone();
    ASSERT_NO_FATAL_FAILURE(writeReturningUser());
    ASSERT_NO_FATAL_FAILURE(startWithThePausedKeyring());

    ASSERT_EQ(run({"--intent", "toggle-recording"}, 120000).code, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 60000))
        << "the take did not start while the keyring was silent";
    // Started while the keyring's calls of the start were still waiting, not once they had
    // given up.
    EXPECT_FALSE(primaryLog().contains(QLatin1String("Timeout was reached")))
        << "the take waited until the keyring's calls timed out";
    ASSERT_TRUE(test::playIntoSink(qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav"));
    const Run stopped = run({"--intent", "toggle-recording"}, 300000);
    ASSERT_EQ(stopped.code, 0) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.out.contains("and so my fellow")) << stopped.out.toStdString();

    DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
    const QList<RecordingMetadata> rows =
        RecordingRepository(database, dataRoot() + "/documents/recordings").fetchRecent(10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().finalText().contains("and so my fellow")) << rows.first().finalText().toStdString();
    EXPECT_EQ(rows.first().modeName, "Voice");
    EXPECT_GT(rows.first().duration, 9000) << "the speech was not all recorded";
    EXPECT_TRUE(QFileInfo::exists(dataRoot() + "/documents/recordings/" + rows.first().folderName + "/output.wav"));
    EXPECT_TRUE(isIdle(sharedState().recordingState));
}

} // namespace

namespace {

// Started while the keyring does not answer, in a mode whose custom language model's key is in
// it: the take ends with its words and says why the model was left out; once the keyring
// answers, the next take has the key and its text is rewritten, with no restart.
TEST_F(SlowKeyringStart, ATakeWhoseModelsKeyTheKeyringHoldsEndsWithWhyAndTheKeyIsUsedOnceItAnswers)
{
    test::restorePulseMicrophone();
    ASSERT_NO_FATAL_FAILURE(writeReturningUser());
    test::LlmPeer peer(
        {test::route(QJsonObject{{"method", "POST"},
                                 {"path", "/v1/chat/completions"},
                                 {"headers", QJsonObject{{"Authorization", "Bearer sk-peer-0123456789"}}}},
                     QJsonObject{{"status", 200}, {"body", "openai/chat-stream.sse"}})});
    ASSERT_TRUE(peer.started());
    const ModelConfiguration model = test::peerLanguageModel(
        QUrl(QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(peer.port())));
    QFile file(dataRoot() + "/support/models/" + model.id + ".json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(model.toJson()).toJson());
    file.close();
    const keychain::SecretStore keyring{QString::fromLatin1(Vault::kService)};
    ASSERT_TRUE(
        keyring
            .store(CustomLanguageModelService::keyItemName(model.id), Vault::encode("sk-peer-0123456789"), "test key")
            .ok());
    Mode rewriting = Mode::defaultVoiceMode();
    rewriting.key = QStringLiteral("rewriting");
    rewriting.name = QStringLiteral("Rewriting");
    rewriting.voiceModelID = QStringLiteral("tiny");
    rewriting.mediaPlaybackBehavior = MediaPlaybackBehavior::mix;
    rewriting.languageModelEnabled = true;
    rewriting.languageModelProviderID = model.providerID;
    rewriting.languageModelID = model.id;
    writeMode(rewriting);
    Portal(Portal::Source::app, sharedStateFile(), nullptr).update(false, [&](PortalState &state) {
        state.activeModeKey = rewriting.key;
    });
    ASSERT_NO_FATAL_FAILURE(startWithThePausedKeyring());

    const auto take = [&] {
        const Run started = run({"--intent", "toggle-recording"}, 120000);
        EXPECT_EQ(started.code, 0) << started.err.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 60000));
        EXPECT_TRUE(
            test::playIntoSink(qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav"));
        return run({"--intent", "toggle-recording"}, 300000);
    };
    const Run silent = take();
    EXPECT_NE(silent.code, 0);
    EXPECT_TRUE(silent.err.contains(QLatin1String("AI processing error: the keyring did not answer, so the API key of "
                                                  "the language model \"Peer model\" could not be read")))
        << silent.err.toStdString();
    EXPECT_TRUE(peer.requests(0).isEmpty()) << "the model was asked without its key";
    DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
    const RecordingRepository repository(database, dataRoot() + "/documents/recordings");
    QList<RecordingMetadata> rows = repository.fetchRecent(10);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().finalText().contains("and so my fellow")) << rows.first().finalText().toStdString();

    ASSERT_EQ(::kill(keyringPid, SIGCONT), 0);
    const Run answered = take();
    EXPECT_EQ(answered.code, 0) << answered.err.toStdString();
    EXPECT_TRUE(answered.out.contains(QStringLiteral("Hallo Grüße 👋"))) << answered.out.toStdString();
    EXPECT_FALSE(peer.requests().isEmpty());
    EXPECT_TRUE(peer.problems().isEmpty()) << peer.problems().toStdString();
    rows = repository.fetchRecent(10);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [](const RecordingMetadata &m) {
        return m.finalText() == QStringLiteral("Hallo Grüße 👋");
    }));
    // The key the keyring could not give at first was never written over.
    keychain::Outcome outcome;
    EXPECT_EQ(keyring.find(CustomLanguageModelService::keyItemName(model.id), &outcome),
              Vault::encode("sk-peer-0123456789"))
        << outcome.message.toStdString();
}

} // namespace
