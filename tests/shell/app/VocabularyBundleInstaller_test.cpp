// The vocabulary bundle's background install against a model host on 127.0.0.1.
#include "shell/app/VocabularyBundleInstaller.h"
#include "support/Await.h"
#include "support/HttpPeer.h"
#include "support/TempDir.h"
#include "support/transcription/Fakes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Gives each test a freshly zipped bundle held in memory and an install root that already contains
// an older bundle folder, so a test can check both what arrives and what becomes of the old
// folder.
class BundleInstall : public testing::Test
{
protected:
    void SetUp() override
    {
        // An archive holding the bundle folder with its inventory and one model file.
        const QString source = dirs.path() + "/source/n3-vocab-v2-160MB";
        QDir().mkpath(source);
        writeFile(source + "/vocab.json", R"({"<pad>": 0, "a": 1})");
        writeFile(source + "/acoustic.onnx", "model");
        QProcess zip;
        // zip runs inside the source folder so that the archive's entries begin with the bundle
        // folder's name instead of a temporary path.
        zip.setWorkingDirectory(dirs.path() + "/source");
        zip.start("zip", {"-qr", dirs.path() + "/bundle.zip", "n3-vocab-v2-160MB"});
        // This is also false when the zip command could not be started, so a machine without it
        // fails here and the test body does not run.
        ASSERT_TRUE(zip.waitForFinished(30000));
        ASSERT_EQ(zip.exitCode(), 0);
        QFile file(dirs.path() + "/bundle.zip");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        archive = file.readAll();
        root = dirs.path() + "/sonavocab";
        // The older version is just an empty folder. Its presence or absence afterwards is what
        // the tests look at.
        QDir().mkpath(root + "/n3-vocab-v1-100MB");
    }

    // The file is closed and flushed when the QFile goes out of scope, so the bytes are on disk
    // before zip is started. The function must return void because ASSERT_TRUE leaves it with a
    // plain return.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The digest is passed in so that a test can configure one that does not match the archive.
    // The parameter hides the method of the same name. commonWordsBase keeps its default here, and
    // the word list tests set it themselves.
    VocabularyBundleInstaller::Options options(const QByteArray& digest) const
    {
        VocabularyBundleInstaller::Options o;
        o.archiveURL = peer.url("/sonavocab/n3-vocab-v2-160MB.zip");
        o.sha256 = digest;
        o.root = root;
        o.bundleName = "n3-vocab-v2-160MB";
        return o;
    }

    // The form the installer is configured with: 64 lower-case hexadecimal characters, computed
    // over the bytes the peer serves rather than over the unpacked files.
    QByteArray digest() const { return QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex(); }
    // Looks for the inventory inside the bundle folder, so a bare or half-filled folder without
    // vocab.json does not count as installed.
    bool installed() const { return QFileInfo::exists(root + "/n3-vocab-v2-160MB/vocab.json"); }

    IsolatedDirs dirs;
    HttpPeer peer;
    QByteArray archive;
    QString root;
};

} // namespace

// The successful path: the served bytes match the digest, both files are unpacked, and the root
// ends up holding the new bundle folder alone.
TEST_F(BundleInstall, InstallsAVerifiedArchive)
{
    peer.on("/sonavocab/n3-vocab-v2-160MB.zip", HttpPeer::Response::text(200, archive, "application/zip"));
    VocabularyBundleInstaller installer(options(digest()));
    EXPECT_TRUE(await(installer.install()));
    EXPECT_TRUE(installed());
    EXPECT_TRUE(QFileInfo::exists(root + "/n3-vocab-v2-160MB/acoustic.onnx"));
    // The earlier version is gone, and nothing of the download is left behind.
    EXPECT_FALSE(QFileInfo::exists(root + "/n3-vocab-v1-100MB"));
    // Hidden entries are listed too, so a temporary file or folder with a leading dot would make
    // the comparison fail.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"n3-vocab-v2-160MB"});
}

// Every refusal has to leave the root as it was: no new bundle, and the older one still in place.
// A new installer is built for each case because the digest is part of its options.
TEST_F(BundleInstall, RefusesWhatItCannotTrust)
{
    struct Case
    {
        const char* what;
        HttpPeer::Response response;
        QByteArray digest;
    };
    // A zip archive keeps its directory at the end, so the first half alone cannot be opened as
    // one. The digest in its case is taken over the shortened bytes and therefore fits them.
    QByteArray corrupt = archive;
    corrupt.truncate(corrupt.size() / 2);
    const QList<Case> cases{
        {"404", HttpPeer::Response::text(404, "missing"), digest()},
        {"dropped mid-body", HttpPeer::Response::dropMidBody(archive), digest()},
        {"wrong digest", HttpPeer::Response::text(200, archive), QByteArray(64, 'a')},
        {"no digest configured", HttpPeer::Response::text(200, archive), QByteArray()},
        {"corrupt archive", HttpPeer::Response::text(200, corrupt),
         QCryptographicHash::hash(corrupt, QCryptographicHash::Sha256).toHex()},
        {"a portal page instead", HttpPeer::Response::text(200, "<html>sign in</html>", "text/html"), digest()},
    };
    for (const Case& c : cases) {
        peer.enqueue("/sonavocab/n3-vocab-v2-160MB.zip", c.response);
        VocabularyBundleInstaller installer(options(c.digest));
        EXPECT_FALSE(await(installer.install())) << c.what;
        EXPECT_FALSE(installed()) << c.what;
        // The older version may go only once a new one is in place, so a failed download still
        // leaves the user with a bundle.
        EXPECT_TRUE(QFileInfo::exists(root + "/n3-vocab-v1-100MB")) << c.what;
    }
    // Plain http only to this machine.
    VocabularyBundleInstaller::Options remote = options(digest());
    // Everything else equals the options of the install that succeeds. Only the host is no longer
    // the loopback address.
    remote.archiveURL = QUrl("http://example.com/sonavocab/n3-vocab-v2-160MB.zip");
    // The temporary installer lives until the end of the full expression, so it outlasts the task
    // being awaited.
    EXPECT_FALSE(await(VocabularyBundleInstaller(remote).install()));
}

// The digest is checked before any request is made. The peer would serve a good archive, so a
// fetch that did happen would show up in its request list.
TEST_F(BundleInstall, AMissingOrMalformedDigestIsReportedOnceAndNothingIsFetched)
{
    struct Case
    {
        const char* what;
        QByteArray digest;
        QString message;
    };
    // The second value has only 8 characters. The third has the right length of 64, but g is not a
    // hexadecimal digit, so length alone is not enough to pass.
    const QList<Case> cases{
        {"none", QByteArray(), "no SHA-256 digest is configured"},
        {"too short", "0123abcd", "is not a SHA-256 digest"},
        {"not hexadecimal", QByteArray(64, 'g'), "is not a SHA-256 digest"},
    };
    peer.on("/sonavocab/n3-vocab-v2-160MB.zip", HttpPeer::Response::text(200, archive, "application/zip"));
    for (const Case& c : cases) {
        // Made anew for each case, because two of the cases expect the same message and their
        // counts must not add up.
        LogCapture log;
        VocabularyBundleInstaller installer(options(c.digest));
        EXPECT_FALSE(await(installer.install())) << c.what;
        EXPECT_FALSE(await(installer.install())) << c.what;
        // Two installs were tried on the same installer, so a count of 1 means the second one
        // failed without logging again.
        EXPECT_EQ(log.count(c.message), 1) << c.what;
        EXPECT_EQ(log.count("SONAVRA_VOCABULARY_BUNDLE_SHA256"), 1) << c.what;
        EXPECT_FALSE(installed()) << c.what;
    }
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(BundleInstall, TwoTakesStartOneDownload)
{
    peer.on("/sonavocab/n3-vocab-v2-160MB.zip", HttpPeer::Response::trickle(archive, 4096, 2));
    VocabularyBundleInstaller installer(options(digest()));
    // Attached before the first start so that the signal cannot be missed.
    QSignalSpy finished(&installer, &VocabularyBundleInstaller::finished);
    installer.start();
    installer.start();
    // No event loop has run since start, so the running state must be set by the call itself.
    EXPECT_TRUE(installer.isRunning());
    // The wait turns the event loop that the download needs, for at most 20 s.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(peer.requests().size(), 1);
    EXPECT_TRUE(installed());
}

// A list is written only when the status, the encoding and the shape of the text are all
// acceptable, and a refused one leaves no file. One installer serves all the cases, so a refusal
// must not block the next fetch.
TEST_F(BundleInstall, StoresOnlyWhatReadsAsAWordList)
{
    VocabularyBundleInstaller::Options o = options(digest());
    // The language key and ".txt" are added to this base: "en" is requested as
    // /sonavocab/common-words/en.txt.
    o.commonWordsBase = peer.url("/sonavocab/common-words/");
    VocabularyBundleInstaller installer(o);
    const QString file = root + "/common-en.txt";
    struct Case
    {
        const char* what;
        HttpPeer::Response response;
    };
    // The 404 body would pass as a word list, so the status has to rule it out. The bytes 0xff and
    // 0xfe never occur in UTF-8, and the last body is a single line of 100 characters.
    const QList<Case> cases{
        {"404", HttpPeer::Response::text(404, "the\nand\n")},
        {"a portal page", HttpPeer::Response::text(200, "<html><body>Sign in</body></html>", "text/html")},
        {"not UTF-8", HttpPeer::Response::text(200, "the\n\xff\xfe\n")},
        {"empty", HttpPeer::Response::text(200, "")},
        {"lines of prose", HttpPeer::Response::text(200, QByteArray(100, 'x') + "\n")},
    };
    for (const Case& c : cases) {
        peer.enqueue("/sonavocab/common-words/en.txt", c.response);
        EXPECT_FALSE(await(installer.fetchCommonWords("en", file))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(file)) << c.what;
    }
    peer.enqueue("/sonavocab/common-words/en.txt", HttpPeer::Response::text(200, "the\r\nand\r\nof\n"));
    EXPECT_TRUE(await(installer.fetchCommonWords("en", file)));
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The carriage returns are still there: the body is checked but stored byte for byte.
    EXPECT_EQ(stored.readAll(), "the\r\nand\r\nof\n");
    EXPECT_EQ(peer.requests().last().path, "/sonavocab/common-words/en.txt");
}

TEST_F(BundleInstall, ABackgroundListFetchIsAskedForOnceAtATimeAndAgainAfterItFailed)
{
    VocabularyBundleInstaller::Options o = options(digest());
    o.commonWordsBase = peer.url("/sonavocab/common-words/");
    VocabularyBundleInstaller installer(o);
    struct Case
    {
        const char* what;
        QString key;
        HttpPeer::Response failure;
    };
    // Each case has its own key, and so its own path, file and request count, although all three
    // share one installer.
    const QList<Case> cases{
        {"an error status", "en", HttpPeer::Response::text(500, "busy")},
        {"the connection lost mid-body", "de", HttpPeer::Response::dropMidBody("der\ndie\n")},
        {"not a word list", "fr", HttpPeer::Response::text(200, "<html>sign in</html>", "text/html")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray path = "/sonavocab/common-words/" + c.key.toUtf8() + ".txt";
        const QString file = root + "/common-" + c.key + ".txt";
        // Counts the requests for this case's path only, since the peer also remembers those of
        // earlier cases. The local copy makes begin() and end() belong to the same list.
        const auto requests = [&] {
            const QList<HttpPeer::Request> all = peer.requests();
            return std::count_if(all.begin(), all.end(), [&](const HttpPeer::Request& r) { return r.path == path; });
        };
        // The order matters: the first request gets the failure and the second gets the list.
        peer.enqueue(path, c.failure);
        peer.enqueue(path, HttpPeer::Response::text(200, "one\ntwo\n"));
        // A second ask while the first is under way adds no request.
        installer.startCommonWords(c.key, file);
        installer.startCommonWords(c.key, file);
        ASSERT_TRUE(QTest::qWaitFor([&] { return requests() == 1; }, 30000));
        EXPECT_FALSE(QFileInfo::exists(file));
        // Once the failed fetch is over, a later ask fetches the list again.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Looked at before asking again, so that no further request goes out once the list
                // is stored.
                if (QFileInfo::exists(file))
                    return true;
                // The exact end of the failed fetch is not visible here, so the ask is repeated on
                // every poll. Asks made while a fetch is under way add nothing.
                installer.startCommonWords(c.key, file);
                return false;
            },
            30000));
        // However often the poll asked, there was one failed request and one that succeeded.
        EXPECT_EQ(requests(), 2);
    }
}
