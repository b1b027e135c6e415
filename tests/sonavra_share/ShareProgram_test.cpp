// The share program end to end: a real audio file handed to sonavra-share becomes a stored
// recording of the running app, in a fresh container with a generated whisper.cpp model.
#include "support/QtPrinters.h"
#include "support/app/ProgramRig.h"

#include "foundation/records/Mode.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "shell/app/SingleInstance.h"
#include "support/LlmPeer.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace sonavra;
using namespace sonavra::test;

namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

class ShareProgram : public ProgramRig
{
protected:
    static QString shareProgram() { return installedOr("sonavra-share", QStringLiteral(SONAVRA_SHARE)); }

    void SetUp() override
    {
        ProgramRig::SetUp();
        writeWhisperModel(dataRoot() + "/support/ggml-tiny.bin");
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("tiny");
        writeMode(mode);
        QDir().mkpath(dirs.path() + "/music");
    }

    // sonavra-share as a file manager runs it: the app found on PATH.
    Run share(const QStringList &files, bool appOnPath = true)
    {
        QProcessEnvironment env = environment();
        if (appOnPath)
            env.insert("PATH", QFileInfo(appProgram()).absolutePath() + ":" + env.value("PATH"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(shareProgram(), files);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // sonavra-share run through a shell, for arguments that are not text (a Latin-1 name).
    Run shareByShell(const QString &script, const QStringList &arguments)
    {
        QProcessEnvironment env = environment();
        env.insert("PATH", QFileInfo(appProgram()).absolutePath() + ":" + env.value("PATH"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start("/bin/sh", QStringList{"-c", script, shareProgram()} + arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The app that a share started on its own: the process holding the instance lock.
    qint64 runningAppPid() const
    {
        const QString lock =
            QFileInfo(SingleInstance::socketPathFor(dirs.container(), runtime()) + ".lock").canonicalFilePath();
        if (lock.isEmpty())
            return 0; // never started
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 id = pid.toLongLong(&number);
            if (!number)
                continue;
            const QDir fds("/proc/" + pid + "/fd");
            for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                if (fd.symLinkTarget() == lock)
                    return id;
        }
        return 0;
    }

    QList<RecordingMetadata> recordings()
    {
        DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
        RecordingRepository repository(database, dataRoot() + "/documents/recordings");
        return repository.fetchRecent(10);
    }

    // A custom model served by the peer, as the model editor saves one (its key moves to the
    // keyring), and the active mode rewriting with it.
    QByteArray peerModel(int port) const
    {
        const QJsonObject model{
            {"id", "peer-llm"},       {"name", "Peer"},         {"providerID", "custom"},
            {"modelID", "m"},         {"APIKey", "k"},          {"APIKeyEncrypted", false},
            {"type", "language"},     {"providerName", "Peer"}, {"hostScheme", "http"},
            {"hostURL", "127.0.0.1"}, {"hostPort", port},       {"completionPath", "/v1/chat/completions"}};
        return QJsonDocument(model).toJson();
    }
    QString peerModelFile() const { return dataRoot() + "/support/models/peer-llm.json"; }
    void writePeerModel(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(peerModelFile()).absolutePath());
        QFile file(peerModelFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void rewriteWithPeerModel() const
    {
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("tiny");
        mode.languageModelEnabled = true;
        mode.languageModelProviderID = QStringLiteral("custom");
        mode.languageModelID = QStringLiteral("peer-llm");
        writeMode(mode);
    }

    QStringList shareCopies() const
    {
        return QDir(dirs.container()).entryList({"shared_audio_*", ".shared_audio_*"}, QDir::Files | QDir::Hidden);
    }

    // jfk.wav in another format, made with the tool that writes it.
    QString convert(const QString &name)
    {
        const QString out = dirs.path() + "/music/" + name;
        QProcess tool;
        if (name.endsWith(".wav"))
            return QFile::copy(jfk, out) ? out : QString();
        if (name.endsWith(".flac"))
            tool.start("sox", {jfk, out});
        else
            tool.start("ffmpeg",
                       {"-hide_banner", "-loglevel", "error", "-i", jfk, "-c:a", "libmp3lame", "-b:a", "64k", out});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return out;
    }
};

class ShareFormats : public ShareProgram, public ::testing::WithParamInterface<const char *>
{};

TEST_P(ShareFormats, SharedFileBecomesAStoredRecording)
{
    const QString original = convert(QString::fromLatin1(GetParam()));
    ASSERT_FALSE(original.isEmpty());
    startPrimary();

    const Run shared = share({original});
    ASSERT_EQ(shared.code, 0) << shared.err.toStdString();

    const QList<RecordingMetadata> rows = recordings();
    ASSERT_EQ(rows.size(), 1);
    // The app answers once the take is stored, with its text.
    EXPECT_FALSE(rows.first().finalText().isEmpty());
    EXPECT_EQ(shared.out, rows.first().finalText() + "\n");
    const QString folder = dataRoot() + "/documents/recordings/" + rows.first().folderName;
    EXPECT_GT(QFileInfo(folder + "/output.wav").size(), 44);
    // The app took the copy; the user's own file stays where it was.
    EXPECT_TRUE(shareCopies().isEmpty()) << shareCopies().join(", ").toStdString();
    EXPECT_TRUE(QFile::exists(original));
}

INSTANTIATE_TEST_SUITE_P(Formats, ShareFormats, ::testing::Values("memo.wav", "memo.flac", "memo.mp3"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).substr(5);
                         });

TEST_F(ShareProgram, WhatTheAppCannotTranscribeIsRefusedWithItsReason)
{
    const QString notes = dirs.path() + "/music/notes.wav";
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not audio at all\n");
    file.close();
    startPrimary();

    const Run shared = share({notes});
    EXPECT_NE(shared.code, 0);
    EXPECT_FALSE(shared.err.trimmed().isEmpty());
    EXPECT_TRUE(recordings().isEmpty());
    EXPECT_TRUE(QFile::exists(notes));
}

TEST_F(ShareProgram, WithTheAppNotRunningItStartsItAndReturnsWithTheText)
{
    const QString memo = convert("memo.wav");
    ASSERT_EQ(runningAppPid(), 0);

    const Run shared = share({memo});
    ASSERT_EQ(shared.code, 0) << shared.err.toStdString();
    const QList<RecordingMetadata> rows = recordings();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(shared.out, rows.first().finalText() + "\n");
    EXPECT_FALSE(rows.first().finalText().isEmpty());
    EXPECT_TRUE(shareCopies().isEmpty());

    // The share answered; the app it started goes on running, as the app the user opened.
    const qint64 app = runningAppPid();
    ASSERT_GT(app, 0);
    // A second share goes to that app: one more recording, none taken twice.
    const Run again = share({memo});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(recordings().size(), 2);
    ::kill(pid_t(app), SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runningAppPid() == 0; }, 30000));
}

// An app that cannot start (here: no display to open on) ends the share at once with a pointer
// to why, and leaves nothing behind.
TEST_F(ShareProgram, AnAppThatCannotStartEndsTheShareWithWhereToLook)
{
    const QString memo = convert("memo.wav");
    QProcessEnvironment env = environment();
    env.insert("PATH", QFileInfo(appProgram()).absolutePath() + ":" + env.value("PATH"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(shareProgram(), {memo});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("ended before it answered; start it on its own to see why")) << err.toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_EQ(runningAppPid(), 0);
    EXPECT_TRUE(shareCopies().isEmpty());
    EXPECT_TRUE(QDir(dataRoot() + "/documents/recordings").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ShareProgram, ANameThatIsNotUtf8IsShared)
{
    const QString memo = convert("memo.wav");
    startPrimary();
    // "café memo.wav" with é as the Latin-1 byte 0xE9.
    const Run shared = shareByShell(R"sh(f="$(printf '%s/caf\351 memo.wav' "$1")"; cp "$2" "$f" && exec "$0" "$f")sh",
                                    {dirs.path() + "/music", memo});
    ASSERT_EQ(shared.code, 0) << shared.err.toStdString();
    const QList<RecordingMetadata> rows = recordings();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(shared.out, rows.first().finalText() + "\n");
    EXPECT_TRUE(shareCopies().isEmpty());
}

TEST_F(ShareProgram, WhatIsNotAudioOrTooLargeIsRefusedBeforeAnythingIsCopied)
{
    // A file as large as the machine's memory (sparse: it takes no disk), and a picture.
    QFile meminfo("/proc/meminfo");
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    const qint64 memory = QString::fromLatin1(meminfo.readLine()).section(' ', -2, -2).toLongLong() * 1024;
    ASSERT_GT(memory, 0);
    const QString huge = dirs.path() + "/music/film.wav";
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
    ASSERT_TRUE(file.resize(memory));
    file.close();
    const QString picture = dirs.path() + "/music/photo.png";
    QFile png(picture);
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(64, '\0'));
    png.close();

    struct Case
    {
        QString path;
        QString says;
    };
    const Case cases[] = {
        {huge, "film.wav: File too large for this device"},
        {picture, "photo.png: No audio file found"},
    };
    for (const Case &c : cases) {
        const Run shared = share({c.path});
        EXPECT_EQ(shared.code, 1);
        EXPECT_TRUE(shared.err.contains(c.says)) << shared.err.toStdString();
        EXPECT_TRUE(shareCopies().isEmpty());
    }
    // Nothing was handed over, so nothing was started either.
    EXPECT_EQ(runningAppPid(), 0);
}

// The mode's language model fails after the take is stored: the share is not refused (a script
// that retries refusals would store it twice); it prints the stored text and says why on stderr.
TEST_F(ShareProgram, ARewriteThatFailsStillAnswersWithTheStoredText)
{
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"}},
                        QJsonObject{{"status", 500},
                                    {"text", R"({"error":{"message":"the model is overloaded"}})"},
                                    {"headers", QJsonObject{{"Content-Type", "application/json"}}},
                                    {"chunked", false}})});
    ASSERT_TRUE(peer.started());
    writePeerModel(peerModel(peer.port()));
    rewriteWithPeerModel();
    const QString memo = convert("memo.wav");
    startPrimary();

    const Run shared = share({memo});
    EXPECT_EQ(shared.code, 0) << shared.err.toStdString();
    const QList<RecordingMetadata> rows = recordings();
    ASSERT_EQ(rows.size(), 1) << primaryLog().toStdString();
    EXPECT_FALSE(rows.first().rawResult.isEmpty());
    EXPECT_EQ(shared.out, rows.first().finalText() + "\n");
    EXPECT_TRUE(shared.err.contains("memo.wav: AI processing error")) << shared.err.toStdString();
    EXPECT_FALSE(peer.requests().isEmpty()) << "the rewrite was never asked for";
}

// A server that ignores "stream" answers with one chat completion: that is the rewrite. An
// answer that holds no rewrite is a failed rewrite, said on stderr, never the raw text passed
// off as rewritten.
TEST_F(ShareProgram, TheServersWholeAnswerIsTheRewriteAndAnAnswerWithoutOneIsSaid)
{
    const QJsonObject json{{"Content-Type", "application/json"}};
    const QString rewrite = QStringLiteral("Rewritten by the server.");
    struct Case
    {
        const char *label;
        QJsonObject respond;
        QString says; // on stderr; empty: the rewrite, and nothing on stderr
        QString logs;
    } cases[] = {
        {"one chat completion",
         QJsonObject{{"text", R"({"object":"chat.completion","choices":[{"message":{"role":"assistant",)"
                              R"("content":"Rewritten by the server."}}]})"},
                     {"headers", json},
                     {"chunked", false}},
         "", ""},
        {"a page",
         QJsonObject{{"body", "common/error-503.html"}, {"headers", QJsonObject{{"Content-Type", "text/html"}}}},
         "AI processing error: The language model answered with neither an event stream nor a complete answer.",
         "LLM streaming error"},
        {"events without words",
         QJsonObject{{"text", "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n"
                              "data: [DONE]\n\n"}},
         "AI processing error: the language model gave no text; the text is kept as transcribed",
         "LLM streaming gave no text"},
    };
    QJsonArray answers;
    for (const Case &c : cases) {
        QJsonObject respond = c.respond;
        respond["status"] = 200;
        answers.append(respond);
    }
    LlmPeer peer({QJsonObject{{"expect", QJsonObject{{"path", "/v1/chat/completions"}}}, {"responses", answers}}});
    ASSERT_TRUE(peer.started());
    writePeerModel(peerModel(peer.port()));
    rewriteWithPeerModel();
    const QString memo = convert("memo.wav");
    startPrimary();

    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.label);
        const Run shared = share({memo});
        EXPECT_EQ(shared.code, 0) << shared.err.toStdString();
        EXPECT_EQ(peer.requests(i + 1).size(), i + 1) << "the rewrite was never asked for";
        const QList<RecordingMetadata> rows = recordings();
        ASSERT_EQ(rows.size(), i + 1) << primaryLog().toStdString();
        const RecordingMetadata &row = rows.first();
        EXPECT_FALSE(row.result.isEmpty());
        EXPECT_EQ(shared.out, row.finalText() + "\n");
        if (c.says.isEmpty()) {
            EXPECT_EQ(row.llmResult, std::optional<QString>(rewrite));
            EXPECT_EQ(shared.out, rewrite + "\n");
            EXPECT_TRUE(shared.err.isEmpty()) << shared.err.toStdString();
        } else {
            EXPECT_FALSE(row.llmResult) << row.llmResult->toStdString();
            EXPECT_EQ(shared.out, row.result + "\n");
            EXPECT_TRUE(shared.err.contains("memo.wav: " + c.says)) << shared.err.toStdString();
            EXPECT_TRUE(primaryLog().contains(c.logs)) << primaryLog().toStdString();
        }
    }
}

// The mode's custom model has an empty file (a full disk, a bad copy): the model is not listed,
// the file and its key are left for the user, the take is stored with its text as transcribed
// and says the model is missing; the file put back, the next start rewrites again.
TEST_F(ShareProgram, AModeWhoseLanguageModelsFileIsEmptyIsNoSilentRewrite)
{
    const QString rewrite = QStringLiteral("Rewritten by the server.");
    LlmPeer peer({route(
        QJsonObject{{"path", "/v1/chat/completions"}},
        QJsonObject{
            {"status", 200},
            {"text", QStringLiteral("data: {\"choices\":[{\"delta\":{\"content\":\"%1\"}}]}\n\n").arg(rewrite)}})});
    ASSERT_TRUE(peer.started());
    writePeerModel(QByteArray());
    rewriteWithPeerModel();
    const QString memo = convert("memo.wav");
    startPrimary();

    const Run shared = share({memo});
    EXPECT_EQ(shared.code, 0) << shared.err.toStdString();
    const QList<RecordingMetadata> rows = recordings();
    ASSERT_EQ(rows.size(), 1) << primaryLog().toStdString();
    EXPECT_FALSE(rows.first().llmResult);
    EXPECT_EQ(shared.out, rows.first().result + "\n");
    EXPECT_TRUE(shared.err.contains("memo.wav: AI processing error: the language model of the mode \"Voice\" is "
                                    "missing from the model library; the text is kept as transcribed"))
        << shared.err.toStdString();
    EXPECT_TRUE(primaryLog().contains("Skipped a model configuration that cannot be read: peer-llm.json"))
        << primaryLog().toStdString();
    EXPECT_TRUE(primaryLog().contains("The file is empty."));
    EXPECT_TRUE(peer.requests(0).isEmpty());
    EXPECT_TRUE(QFile::exists(peerModelFile()));
    EXPECT_EQ(QFileInfo(peerModelFile()).size(), 0);

    primary.terminate();
    ASSERT_TRUE(primary.waitForFinished(30000));
    writePeerModel(peerModel(peer.port()));
    startPrimary();
    const Run again = share({memo});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, rewrite + "\n");
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
}

TEST_F(ShareProgram, AMissingFileIsRefusedBeforeTheApp)
{
    const Run shared = share({dirs.path() + "/music/none.wav"});
    EXPECT_EQ(shared.code, 1);
    EXPECT_TRUE(shared.err.contains("none.wav: No such file or directory")) << shared.err.toStdString();
    EXPECT_TRUE(shareCopies().isEmpty());
}

TEST_F(ShareProgram, WithoutTheAppItSaysWhereItLookedAndLeavesNoCopy)
{
    const QString memo = convert("memo.wav");
    const Run shared = share({memo}, false);
    EXPECT_EQ(shared.code, 127);
    EXPECT_TRUE(shared.err.contains("PATH")) << shared.err.toStdString();
    EXPECT_TRUE(shareCopies().isEmpty());
    EXPECT_TRUE(QFile::exists(memo));
}

TEST_F(ShareProgram, AppStartRemovesStaleTemporariesAndTriesKeptCopiesAgain)
{
    // A whole copy is tried again at the start (this one holds no audio, so it goes after the
    // try); a half-written temporary goes once it is stale.
    struct Left
    {
        QString name;
        int hoursOld;
        bool stays;
    };
    const QString uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const Left files[] = {
        {"shared_audio_" + uuid + "_old.wav", 30, false},
        {".shared_audio_" + uuid + "_old.m4a.partial", 30, false},
        {".shared_audio_" + QString(uuid).replace('0', '1') + "_fresh.wav.partial", 0, true},
        {"notes_old.txt", 30, true},
    };
    for (const Left &left : files) {
        QFile file(dirs.container() + "/" + left.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.flush();
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * left.hoursOld),
                         QFileDevice::FileModificationTime);
    }
    startPrimary();
    // The instance listens a moment before it sweeps; a later file it never saw stays.
    const QString first = dirs.container() + "/" + files[0].name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(first); }, 30000));
    for (const Left &left : files)
        EXPECT_EQ(QFile::exists(dirs.container() + "/" + left.name), left.stays) << left.name.toStdString();
}

} // namespace
