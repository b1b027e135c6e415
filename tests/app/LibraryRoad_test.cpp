// A voice model through the program's own model library: the generated whisper.cpp model is
// downloaded from a local peer through the library's sheet and picked for the active mode, and
// the program then transcribes a shared file with it. An archive model is prepared (loaded once)
// as the last step of its download, before any take.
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

TEST_F(LibraryRoad, AnArchiveModelIsPreparedAsItsDownloadEndsWithoutATake)
{
    // The speech layer's Parakeet model, whole and damaged: the preparation loads it once right
    // after the download; a model that does not load is logged by name and stays installed.
    struct Case
    {
        const char *name;
        bool whole;
    };
    for (const Case &c : {Case{"whole", true}, Case{"damaged", false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir staging;
        const QString bin = staging.path() + "/model.bin";
        if (c.whole) {
            ASSERT_TRUE(QFile::copy(parakeetTestModelPath(), bin));
        } else {
            QFile damaged(bin);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray(4096, 'x'));
        }
        QProcess zip;
        zip.setWorkingDirectory(staging.path());
        zip.start("zip", {"-q", "-0", "model.zip", "model.bin"});
        ASSERT_TRUE(zip.waitForFinished(60000));
        ASSERT_EQ(zip.exitCode(), 0);
        QFile archive(staging.path() + "/model.zip");
        ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
        HttpPeer peer;
        peer.on("/models/sdk/parakeet-v2_476MB.zip",
                HttpPeer::Response::text(200, archive.readAll(), "application/zip"));

        const QString home = dirs.path() + "/" + c.name;
        QProcessEnvironment env = environment();
        env.insert("SONAVRA_MODEL_DOWNLOAD_HOST", peer.url("/models").toString());
        env.insert("XDG_DATA_HOME", home + "/data");
        QProcess driver;
        driver.setProcessEnvironment(env);
        driver.setProcessChannelMode(QProcess::MergedChannels);
        driver.start(LIBRARY_DRIVER, {"nvidia_parakeet-v2_476MB"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.state() == QProcess::NotRunning; }, 180000));
        const QString log = QString::fromUtf8(driver.readAll());
        ASSERT_EQ(driver.exitCode(), 0) << log.toStdString();
        ASSERT_EQ(peer.requests().size(), 1);
        const QString installed = home + "/data/sonavra/support/models/sdkinc/sdk-parakeet/nvidia_parakeet-v2_476MB";
        EXPECT_TRUE(QFileInfo::exists(installed + "/model.bin")) << installed.toStdString();
        EXPECT_EQ(log.contains("Prewarm failed after download: nvidia_parakeet-v2_476MB"), !c.whole)
            << log.toStdString();
    }
}
