/*
 * Exercises voice model storage against a local HTTP server: single files, zip archives, refused
 * addresses, cancelling, deletion and the timing of the simulated progress. A test usually points
 * a catalogue model at the server with served(), starts a transfer with file() or archive(), and
 * drives it to its end with run(), whose null result means success. as<E>() then turns a failure
 * back into a typed error whose kind can be compared. Fake engines record prewarms in their log,
 * and progress collects the values the fixture's own downloads report.
 */
#include "foundation/Disk.h"
#include "foundation/UserDefaults.h"
#include "foundation/Cancellation.h"
#include "support/models/Fakes.h"
#include "models/ModelManager.h"
#include "models/UnzipServiceError.h"
#include "models/URLError.h"
#include "models/VoiceModelStorageService.h"
#include "support/models/ZipTestSupport.h"
#include "support/HttpPeer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace sonavra;
using namespace sonavra::test;
using Response = HttpPeer::Response;
using namespace std::chrono_literals;

namespace {

// The size includes the four leading bytes, so ggmlBytes(1000) is the tag plus 996 filler bytes.
// Storage rejects a single file that does not look like a model, hence the tag.
QByteArray ggmlBytes(int size)
{
    QByteArray bytes("lmgg", 4);
    bytes.append(QByteArray(size - 4, '\x11'));
    return bytes;
}

// A file that cannot be opened reads as empty, so comparing the result with a non-empty body also
// proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StorageTest : public ::testing::Test
{
protected:
    // Only the address changes; the id stays that of the catalogue model, which is why installed
    // ids and engine log entries keep their usual names.
    Model served(const Model &model, const QString &path)
    {
        Model copy = model;
        copy.hostURL = peer.url(path).toString();
        return copy;
    }

    // Runs a download to its end; returns the error it threw, if any.
    std::exception_ptr run(QCoro::Task<void> task) { return runToEnd(std::move(task)); }

    // A QCoro task starts running when it is created, not when it is awaited, so the request can
    // go out before the caller passes the task to run().
    QCoro::Task<void> file(const Model &model, CancelToken cancel = {})
    {
        return storage.downloadModelFile(
            model, [this](double f) { progress.append(f); }, cancel);
    }

    QCoro::Task<void> archive(const Model &model, CancelToken cancel = {})
    {
        return storage.downloadModelArchive(
            model, [this](double f) { progress.append(f); }, cancel);
    }

    // The sdk model's archive: a GGML file and a manifest, as Info-ZIP writes them.
    QByteArray makeArchive()
    {
        const QString source = dirs.path() + "/archive-src";
        writeFile(source + "/model.bin", ggmlBytes(200000));
        writeFile(source + "/config.json", "{}");
        // zip runs inside the source folder and packs ".", so the entries sit at the archive's
        // root and model.bin unpacks straight into the model folder.
        runTool("zip", {"-q", "-r", dirs.path() + "/model.zip", "."}, source);
        return readAll(dirs.path() + "/model.zip");
    }

    // Lists hidden files too, so a temporary file with a dot name would show up. Subfolders are
    // neither listed nor searched.
    QStringList leftovers(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    IsolatedDirs dirs;
    HttpPeer peer;
    FakeEngines engines;
    ManualClock clock;
    // Holds pointers to engines and clock, so it is declared after them and destroyed before them.
    // The third option is left empty here; one test passes a callback returning false to stand for
    // the background.
    VoiceModelStorageService storage{{VoiceModelStorageService::liveSession(), &engines, {}, &clock}};
    QList<double> progress;
};

// Rethrows the stored error and returns a copy if it is an E. Any other std::exception, or a null
// pointer, records a test failure and then throws, since there is no E to return; the throw also
// ends the calling test.
template <typename E>
E as(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E &e) {
        return e;
    } catch (const std::exception &e) {
        ADD_FAILURE() << "unexpected error: " << e.what();
        throw;
    }
    ADD_FAILURE() << "no error";
    throw std::runtime_error("no error");
}

TEST_F(StorageTest, SingleFileIsInstalledWithProgress)
{
    const QByteArray body = ggmlBytes(3 * 1024 * 1024);
    peer.on("/ggml-tiny.bin", Response::text(200, body, "application/octet-stream"));
    const Model tiny = served(Model::whisperTiny(), "/ggml-tiny.bin");
    EXPECT_FALSE(run(file(tiny)));
    EXPECT_EQ(readAll(*tiny.localURL()), body);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 1.0);
    // Sorted means non-decreasing, so repeated values are accepted but a step backwards is not.
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    EXPECT_TRUE(VoiceModelStorageService::isModelDownloaded(tiny));
    EXPECT_EQ(QCoro::waitFor(storage.installedModelIDs()), QStringList{"tiny"});
    // The folder holds just the final file, so no partial download was left beside it.
    EXPECT_EQ(leftovers(QFileInfo(*tiny.localURL()).absolutePath()), QStringList{"ggml-tiny.bin"});

    progress.clear();
    EXPECT_FALSE(run(file(tiny))); // already installed: one value, no request
    EXPECT_EQ(progress, QList<double>{1.0});
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST_F(StorageTest, OnlyAnHttp200IsAccepted)
{
    peer.on("/missing", Response::text(404, "not here"));
    // The target would answer 200 with a valid model, so following the redirect would show up both
    // as an installed model and as a fourth request.
    peer.on("/moved", Response::text(301, "").withHeader("Location", peer.url("/ggml-tiny.bin").toString().toUtf8()));
    peer.on("/partial", Response::text(206, ggmlBytes(100)));
    peer.on("/ggml-tiny.bin", Response::text(200, ggmlBytes(1000)));
    for (const char *path : {"/missing", "/moved", "/partial"}) {
        const Model tiny = served(Model::whisperTiny(), path);
        EXPECT_EQ(as<URLError>(run(file(tiny))).kind(), URLError::Code::badServerResponse) << path;
        EXPECT_FALSE(VoiceModelStorageService::isModelDownloaded(tiny)) << path;
    }
    EXPECT_EQ(peer.requests().size(), 3); // the redirect was not followed
    EXPECT_TRUE(leftovers(Disk::supportRoot()).isEmpty());
}

TEST_F(StorageTest, DroppedConnectionAndWrongContentFail)
{
    peer.on("/cut", Response::dropMidBody(ggmlBytes(400000)));
    // The status is 200 here, so only the content can give this body away.
    peer.on("/html", Response::text(200, "<html>captive portal</html>", "text/html"));
    const Model cut = served(Model::whisperTiny(), "/cut");
    EXPECT_TRUE(run(file(cut)));
    EXPECT_FALSE(VoiceModelStorageService::isModelDownloaded(cut));
    const Model html = served(Model::whisperTiny(), "/html");
    EXPECT_EQ(as<VoiceModelStorageError>(run(file(html))).kind(), VoiceModelStorageError::Code::notAModelFile);
    EXPECT_FALSE(VoiceModelStorageService::isModelDownloaded(html));
    EXPECT_TRUE(leftovers(Disk::supportRoot()).isEmpty());
}

TEST_F(StorageTest, CatalogueModelsDownloadFromTheCurrentBase)
{
    const QString base = peer.url("/mirror").toString();
    // The base is set with a trailing slash while the expected address has a single one, so the
    // join must not double it.
    setModelDownloadBase(base + "/");
    Model custom = Model::whisperTiny();
    custom.hostURL = QStringLiteral("https://elsewhere.example.org/ggml-tiny.bin");
    const struct
    {
        Model model;
        QString url;
    } cases[] = {
        {Model::whisperTiny(), base + "/ggml-tiny.bin"},         // a catalogue URL moves onto the base
        {custom, "https://elsewhere.example.org/ggml-tiny.bin"}, // any other stays
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoiceModelStorageService::downloadURL(c.model).toString(), c.url);
    // An empty base brings back the built-in address, and also keeps the mirror from outliving
    // this test.
    setModelDownloadBase({});
    EXPECT_EQ(VoiceModelStorageService::downloadURL(Model::whisperTiny()).toString(), *Model::whisperTiny().hostURL);
}

TEST_F(StorageTest, AddressesThatAreRefused)
{
    // Each model below breaks one condition, and all of them must fail before anything is sent;
    // the empty request list at the end confirms it for the server's own address.
    Model plain = Model::whisperTiny();
    plain.hostURL = QStringLiteral("http://models.example.org/ggml-tiny.bin");
    EXPECT_EQ(as<URLError>(run(file(plain))).kind(), URLError::Code::insecureConnection);
    Model bad = Model::whisperTiny();
    bad.hostURL = QStringLiteral("not a url");
    EXPECT_EQ(as<URLError>(run(file(bad))).kind(), URLError::Code::badURL);
    Model unsafe = served(Model::whisperTiny(), "/x");
    // The address is valid this time, but the id contains parent-folder steps and so cannot serve
    // as a path below the models folder.
    unsafe.id = QStringLiteral("../../escape");
    EXPECT_EQ(as<VoiceModelStorageError>(run(file(unsafe))).kind(), VoiceModelStorageError::Code::unsupportedModel);
    Model noRepo = Model::parakeetV3();
    noRepo.sdkRepo.reset();
    EXPECT_EQ(as<VoiceModelStorageError>(run(archive(noRepo))).kind(), VoiceModelStorageError::Code::unsupportedModel);
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(StorageTest, SlowBodyIsCancelledAndARestartSucceeds)
{
    const QByteArray body = ggmlBytes(20000);
    // The queued response answers the first request only; later requests to the same path get the
    // one set with on(). The first download is therefore slow and the restart is quick.
    peer.enqueue("/ggml-tiny.bin", Response::trickle(body, 100, 50));
    peer.on("/ggml-tiny.bin", Response::text(200, body));
    const Model tiny = served(Model::whisperTiny(), "/ggml-tiny.bin");
    CancelToken cancel;
    auto slow = file(tiny, cancel);
    ASSERT_TRUE(peer.waitForRequests(1));
    // Cancelled once part of the body has come in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::any_of(progress.cbegin(), progress.cend(), [](double f) { return f > 0; }); }, 30000));
    // The token was passed by value, yet cancelling this copy reaches the running download,
    // because copies share their state.
    cancel.cancel();
    const auto error = run(std::move(slow));
    ASSERT_TRUE(error);
    EXPECT_FALSE(VoiceModelStorageService::isModelDownloaded(tiny));
    EXPECT_TRUE(leftovers(Disk::supportRoot()).isEmpty());

    // The cancelled attempt must leave neither a partial file nor a busy state behind, or this
    // second download of the same model could not succeed.
    EXPECT_FALSE(run(file(tiny)));
    EXPECT_EQ(readAll(*tiny.localURL()), body);
}

TEST_F(StorageTest, ArchiveIsUnpackedAndPrewarmed)
{
    peer.on("/parakeet.zip", Response::text(200, makeArchive(), "application/zip"));
    const Model parakeet = served(Model::parakeetV3(), "/parakeet.zip");
    EXPECT_FALSE(run(archive(parakeet)));
    const QString folder = *parakeet.localURL();
    EXPECT_EQ(readAll(folder + "/model.bin"), ggmlBytes(200000));
    EXPECT_TRUE(QFile::exists(folder + "/config.json"));
    EXPECT_EQ(engines.log, QStringList{"prewarm:nvidia_parakeet-v3_494MB"});
    // 0.85 and 0.9 are fixed marks that must be reported exactly; smaller steps may fall between
    // them.
    EXPECT_TRUE(progress.contains(0.85));
    EXPECT_TRUE(progress.contains(0.9));
    EXPECT_EQ(progress.last(), 1.0);
    for (double f : progress)
        EXPECT_TRUE(f <= 0.85 || f == 0.9 || f == 1.0 || (f > 0.85 && f <= 0.99)) << f;
    // Nothing but the model folder is left in the repository folder.
    EXPECT_EQ(QDir(QFileInfo(folder).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"nvidia_parakeet-v3_494MB"});
}

TEST_F(StorageTest, ArchiveFailuresLeaveNothingInstalled)
{
    // A zip reader starts from the end record, which takes 22 bytes when there is no archive
    // comment. Cutting 30 bytes removes it whole along with the last 8 bytes of the directory
    // before it.
    QByteArray damaged = makeArchive();
    damaged.truncate(damaged.size() - 30); // the end record is gone
    peer.on("/damaged.zip", Response::text(200, damaged));
    const Model parakeet = served(Model::parakeetV3(), "/damaged.zip");
    EXPECT_EQ(as<UnzipServiceError>(run(archive(parakeet))).kind(), UnzipServiceError::Code::notAZip);
    EXPECT_FALSE(VoiceModelStorageService::isModelDownloaded(parakeet));

    // The limit of 1000 is far below the 200000 bytes of model.bin. The filler compresses very
    // well, so it is the unpacked size that matters here.
    UserDefaults::standard().setValue(VoiceModelStorageService::extractionLimitKey, 1000);
    peer.on("/big.zip", Response::text(200, makeArchive()));
    const Model big = served(Model::parakeetV3(), "/big.zip");
    EXPECT_EQ(as<UnzipServiceError>(run(archive(big))).kind(), UnzipServiceError::Code::tooLarge);
    // Removed again so the tiny limit does not reach later extractions.
    UserDefaults::standard().remove(VoiceModelStorageService::extractionLimitKey);
    // Neither failed archive got as far as a prewarm.
    EXPECT_TRUE(engines.log.isEmpty());
}

TEST_F(StorageTest, PrewarmSkippedInBackgroundAndItsFailureIsNoDownloadFailure)
{
    peer.on("/parakeet.zip", Response::text(200, makeArchive()));
    // A second service over the same folders, differing from the fixture's only in the callback
    // that returns false.
    VoiceModelStorageService background(
        {VoiceModelStorageService::liveSession(), &engines, [] { return false; }, &clock});
    const Model parakeet = served(Model::parakeetV3(), "/parakeet.zip");
    EXPECT_FALSE(run(background.downloadModelArchive(parakeet, [](double) {}, {})));
    EXPECT_TRUE(engines.log.isEmpty());

    // Without this the model would still be installed, and the next download could end early
    // without reaching the prewarm that throws.
    background.deleteModel(parakeet);
    engines.onPrewarm = [](const Model &) { throw std::runtime_error("engine refused"); };
    EXPECT_FALSE(run(archive(parakeet)));
    EXPECT_TRUE(VoiceModelStorageService::isModelDownloaded(parakeet));
}

TEST_F(StorageTest, DeleteRemovesModelAndCompiledFolder)
{
    // This model owns two places on disk, its download at localURL() and a compiled folder at
    // localFolderURL(); deleting has to clear both.
    const Model cohere = Model::cohereTranscribe();
    writeFile(*cohere.localURL() + "/weights.bin", "w");
    writeFile(*cohere.localFolderURL() + "/compiled.bin", "c");
    storage.deleteModel(cohere);
    EXPECT_FALSE(QFile::exists(*cohere.localURL()));
    EXPECT_FALSE(QFile::exists(*cohere.localFolderURL()));
    storage.deleteModel(Model::whisperTiny()); // nothing there: no error
}

// Durations come from the size text, but not in plain proportion: 3000 MB is 30 times 100 MB, yet
// unpacking takes 10 times as long (15 against 1.5) and prewarming 15 times (120 against 8). The
// ticker makes ten steps per unit of duration, so 15 gives 150 and 1.5 gives 15.
TEST(StorageTickerTest, Durations)
{
    Model large = Model::parakeetV3();
    large.size = QStringLiteral("3000 MB");
    EXPECT_DOUBLE_EQ(VoiceModelStorageService::unpackingDuration(large), 15);
    EXPECT_EQ(VoiceModelStorageService::tickerSteps(15), 150);
    EXPECT_DOUBLE_EQ(VoiceModelStorageService::prewarmDuration(large), 120);
    Model small = large;
    small.size = QStringLiteral("100 MB");
    EXPECT_DOUBLE_EQ(VoiceModelStorageService::unpackingDuration(small), 1.5);
    EXPECT_EQ(VoiceModelStorageService::tickerSteps(1.5), 15);
    EXPECT_DOUBLE_EQ(VoiceModelStorageService::prewarmDuration(small), 8);
    EXPECT_DOUBLE_EQ(VoiceModelStorageService::prewarmDuration(Model::cohereTranscribe()), 35);
    // 0.05 would be half a step; the result is 1, so even the shortest duration ticks once.
    EXPECT_EQ(VoiceModelStorageService::tickerSteps(0.05), 1);
}

TEST_F(StorageTest, ManagerDownloadsCancelsAndRestartsAgainstTheServer)
{
    const QByteArray body = ggmlBytes(50000);
    peer.enqueue("/ggml-tiny.bin", Response::trickle(body, 100, 50));
    peer.on("/ggml-tiny.bin", Response::text(200, body));
    const Model tiny = served(Model::whisperTiny(), "/ggml-tiny.bin");
    // Only storage, engines and clock are supplied; the null dependencies are not needed for
    // downloading and deleting a voice model.
    ModelManager manager({nullptr, &storage, &engines, nullptr, [](DarwinNotification) {}, &clock});

    manager.downloadVoiceModel(tiny);
    ASSERT_TRUE(peer.waitForRequests(1));
    // Waits for real progress so that the delete below hits a transfer in flight and not one about
    // to begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.voiceModelDownloadProgress().value("tiny") > 0; }));
    manager.deleteVoiceModel(tiny);
    manager.downloadVoiceModel(tiny); // a restart while the cancelled transfer winds down
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.installedVoiceModelIDs().contains("tiny"); }, 30000));
    EXPECT_EQ(readAll(*tiny.localURL()), body);
    // The first transfer ends after the restart has begun, so its late end must neither leave a
    // progress entry nor be reported as a failure.
    EXPECT_TRUE(manager.voiceModelDownloadProgress().isEmpty());
    EXPECT_FALSE(manager.lastVoiceModelDownloadFailure());
}

} // namespace
