// A voice model through the program's own model library: the generated whisper.cpp model is
// downloaded from a local peer through the library's sheet and picked for the active mode, and
// the program then transcribes a shared file with it.
#include "support/app/ProgramRig.h"

#include "foundation/records/Mode.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "models/Model.h"
#include "support/HttpPeer.h"
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

QByteArray generatedWhisperModel()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/ggml-tiny.bin";
    writeWhisperModel(path);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class LibraryRoad : public ProgramRig
{};

TEST_F(LibraryRoad, AModelDownloadedThroughTheLibraryTranscribesASharedFile)
{
    const QByteArray model = generatedWhisperModel();
    ASSERT_FALSE(model.isEmpty());
    HttpPeer peer;
    peer.on("/models/ggml-tiny.bin", HttpPeer::Response::text(200, model, "application/octet-stream"));

    QProcessEnvironment env = environment();
    env.insert("SONAVRA_MODEL_DOWNLOAD_HOST", peer.url("/models").toString());
    QProcess driver;
    driver.setProcessEnvironment(env);
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(LIBRARY_DRIVER, {});
    // The peer answers on this thread: wait with the event loop running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.state() == QProcess::NotRunning; }, 120000));
    ASSERT_EQ(driver.exitCode(), 0);
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(QFileInfo(dataRoot() + "/support/ggml-tiny.bin").size(), model.size());

    // The active mode now names the model in its file.
    bool named = false;
    for (const QFileInfo &file : QDir(dataRoot() + "/documents/modes").entryInfoList({"*.json"})) {
        QFile f(file.filePath());
        if (f.open(QIODevice::ReadOnly)
            && Mode::fromJson(QJsonDocument::fromJson(f.readAll()).object()).voiceModelID == "tiny")
            named = true;
    }
    ASSERT_TRUE(named);

    startPrimary();
    const QString copy = sharedCopyName("jfk.wav");
    ASSERT_TRUE(QFile::copy(jfk, copy));
    const Run share = run({"sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(copy))});
    ASSERT_EQ(share.code, 0) << share.err.toStdString();
    DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
    RecordingRepository repository(database, dataRoot() + "/documents/recordings");
    QList<RecordingMetadata> rows;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rows = repository.fetchRecent(10);
            return !rows.isEmpty() && !rows.first().finalText().isEmpty();
        },
        120000));
    EXPECT_EQ(rows.first().voiceModelName.value_or(QString()), Model::whisperTiny().name);
}
