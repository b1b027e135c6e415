/*
 * Runs UnzipService against archives made by the zip tool and by test fixtures, and compares the
 * unpacked tree or the error that comes back. Two promises run through the tests: a successful run
 * replaces the destination as a whole, and a failed or cancelled one leaves it as it was, with no
 * staging folder beside it. Archives are collected in one "archives" folder, while most
 * destinations are paths that do not exist yet, so a later existence check proves something.
 * Errors are compared by kind, and often by their exact message or the entry they name.
 */
#include "foundation/Cancellation.h"
#include "models/UnzipService.h"
#include "support/models/ZipTestSupport.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using Code = UnzipServiceError::Code;

namespace {

// GoogleTest builds a new object of this class for each test, so every test has its own
// directories, and fixed names such as "/out" cannot clash between tests.
class UnzipServiceTest : public ::testing::Test
{
protected:
    // Creates the folder and returns its path. mkpath also succeeds when the folder exists, so
    // asking for "archives" repeatedly is fine. Do not use this for a destination that a test
    // expects to be absent.
    QString dir(const QString &name)
    {
        const QString path = dirs.path() + "/" + name;
        QDir().mkpath(path);
        return path;
    }

    // Runs unzipItem and returns the error it threw (fails the test when it succeeded).
    UnzipServiceError expectFailure(const QString &archive, const QString &destination,
                                    UnzipService::Options options = {})
    {
        // Other exception types are not caught here and reach the test framework, which is why the
        // cancellation test calls unzipItem directly.
        try {
            UnzipService(std::move(options)).unzipItem(archive, destination);
        } catch (const UnzipServiceError &error) {
            return error;
        }
        ADD_FAILURE() << "unzipItem succeeded for " << archive.toStdString();
        // Reached after the failure has been recorded; the value merely satisfies the return type.
        return UnzipServiceError::notAZip();
    }

    // Builds the archive of the given kind in the shared "archives" folder. The argument has a
    // meaning for some kinds, such as the entry name for "named" or the size for "large", and
    // stays empty for the others.
    QString fixture(const QString &kind, const QString &argument = {})
    {
        return makeFixtureZip(dir("archives"), kind, argument);
    }

    IsolatedDirs dirs;
};

TEST_F(UnzipServiceTest, UnpacksInfoZipTreeExactly)
{
    const QString source = dir("source");
    writeFile(source + "/model/config.json", R"({"name":"tiny"})");
    // The content is 1,048,580 bytes long: a full mebibyte plus four, so reading in blocks of a
    // power of two ends in a partial block.
    writeFile(source + "/model/weights/part-1.bin", QByteArray(1 << 20, '\x5a') + QByteArray("tail"));
    writeFile(source + "/model/weights/empty.bin", {});
    writeFile(source + "/model/notes/readme.txt", "nested\n");
    // An empty folder appears in the result just because it has an entry of its own; no file
    // inside would bring it into being.
    QDir().mkpath(source + "/model/unused-folder");
    const QString deflated = dir("archives") + "/deflated.zip";
    const QString stored = dir("archives") + "/stored.zip";
    runTool("zip", {"-q", "-r", deflated, "model"}, source);
    // -0 stores the files uncompressed, so the same tree goes through both ways of reading an
    // entry. The tool runs inside the source folder, which makes the entry names start with
    // "model/".
    runTool("zip", {"-q", "-r", "-0", stored, "model"}, source);

    for (const QString &archive : {deflated, stored}) {
        // Each archive gets its own destination, so the second comparison cannot pass on files
        // left by the first.
        const QString destination = dirs.path() + "/out-" + QFileInfo(archive).baseName();
        UnzipService().unzipItem(archive, destination);
        EXPECT_EQ(readTree(destination), readTree(source)) << archive.toStdString();
    }
}

TEST_F(UnzipServiceTest, UnpacksPythonArchiveWithImplicitFoldersAndEmptyFiles)
{
    const QString destination = dirs.path() + "/out";
    UnzipService().unzipItem(fixture("tree"), destination);
    const auto tree = readTree(destination);
    // readTree marks folders with a trailing slash, which tells an empty folder from an empty
    // file.
    EXPECT_TRUE(tree.contains("top/empty/"));
    EXPECT_TRUE(tree.contains("implicit/folder/"));
    EXPECT_EQ(tree.value("implicit/folder/file.txt"), "parent folder never listed");
    EXPECT_EQ(tree.value("top/stored.txt"), QByteArray("stored bytes\n").repeated(100));
    EXPECT_EQ(tree.value("top/deflated.bin").size(), 1000000);
    EXPECT_EQ(QString::fromUtf8(tree.value("top/nested/deeper/leaf.txt")), QString("Grüße aus dem Archiv\n"));
    // contains() is asked first because value() returns an empty array for a missing key, which
    // would look just like an empty file.
    EXPECT_TRUE(tree.contains("zero.txt") && tree.value("zero.txt").isEmpty());
    EXPECT_TRUE(tree.contains("zero-stored.txt") && tree.value("zero-stored.txt").isEmpty());
}

TEST_F(UnzipServiceTest, ReplacesPreviousContentAndLeavesNothingBeside)
{
    const QString parent = dir("models");
    const QString destination = parent + "/model";
    writeFile(destination + "/stale.bin", "old");
    UnzipService().unzipItem(fixture("tree"), destination);
    // The old file must be gone: the archive's content replaces the folder and is not merged into
    // it.
    EXPECT_FALSE(QFile::exists(destination + "/stale.bin"));
    EXPECT_TRUE(QFile::exists(destination + "/top/stored.txt"));
    // Hidden entries are listed too, so that a staging folder with a leading dot would show. The
    // test uses a parent of its own because the top folder also holds "archives".
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"model"});
}

TEST_F(UnzipServiceTest, ZeroEntriesGiveAnEmptyFolder)
{
    const QString destination = dirs.path() + "/out";
    UnzipService().unzipItem(fixture("empty"), destination);
    // An archive without entries is valid, and the folder must really be there, not just read as
    // an empty tree.
    EXPECT_TRUE(QFileInfo(destination).isDir());
    EXPECT_TRUE(readTree(destination).isEmpty());
}

TEST_F(UnzipServiceTest, FindsEndRecordBehindLargestCommentWithFakeSignature)
{
    const QString destination = dirs.path() + "/out";
    // In the zip format the end record is 22 bytes plus a comment of up to 65,535, so it can start
    // 65,557 bytes before the end of the file. The search has to reach back that far.
    UnzipService().unzipItem(fixture("comment"), destination);
    EXPECT_EQ(readTree(destination).value("inside.txt"), "found");
}

TEST_F(UnzipServiceTest, EntryNamesThatCouldEscapeAreRefused)
{
    // A ".." component is refused wherever it stands. "a/../b" would resolve to "b" inside the
    // destination and is refused all the same; "a/b/../../../c" resolves to "../c" and would leave
    // it.
    for (const QString name : {"a/../b", "../x", "/etc/x", "..", "a/b/../../../c"}) {
        const QString destination = dirs.path() + "/out";
        const auto error = expectFailure(fixture("named", name), destination);
        EXPECT_EQ(error.kind(), Code::pathTraversal) << name.toStdString();
        EXPECT_EQ(error.message(), "Refused zip entry with traversal path: " + name);
        EXPECT_FALSE(QFile::exists(destination));
    }
    // Names that cannot be used as a path at all share the traversal code, so callers see one kind
    // for every refused name here.
    for (const QString kind : {"empty-name", "nul-name", "invalid-utf8"})
        EXPECT_EQ(expectFailure(fixture(kind), dirs.path() + "/out").kind(), Code::pathTraversal) << kind.toStdString();
}

TEST_F(UnzipServiceTest, DotsInsideNamesAreAccepted)
{
    for (const QString name : {"a/..b", "a..b", "./c", "d//e"}) {
        const QString destination = dirs.path() + "/ok";
        UnzipService().unzipItem(fixture("named", name), destination);
        // Harmless parts vanish on disk, "./c" becoming "c" and "d//e" becoming "d/e", so the
        // lookup key is cleaned the same way. Dots that belong to a longer name, as in "..b", are
        // kept.
        EXPECT_EQ(readTree(destination).value(QDir::cleanPath(name)), "x") << name.toStdString();
    }
}

TEST_F(UnzipServiceTest, SymbolicLinksAreRefused)
{
    const QString source = dir("source");
    writeFile(source + "/real.txt", "real");
    // Fatal on failure, since without the link the archive would have nothing to refuse.
    ASSERT_TRUE(QFile::link("/etc/hostname", source + "/escape"));
    const QString infoZip = dir("archives") + "/links.zip";
    // -y stores the link itself; without it zip would follow the link and store the target's
    // content as an ordinary file.
    runTool("zip", {"-q", "-y", infoZip, "real.txt", "escape"}, source);

    for (const QString &archive : {infoZip, fixture("symlink")}) {
        const QString destination = dirs.path() + "/out";
        const auto error = expectFailure(archive, destination);
        EXPECT_EQ(error.kind(), Code::unsupportedSymlink) << archive.toStdString();
        // The archive made by zip also holds the ordinary real.txt, but one refused entry rejects
        // everything: nothing is unpacked in part.
        EXPECT_FALSE(QFile::exists(destination));
    }
}

TEST_F(UnzipServiceTest, UnsupportedArchivesAreRefusedWithTheirError)
{
    const QString source = dir("source");
    writeFile(source + "/a.txt", "secret text");
    const QString encrypted = dir("archives") + "/encrypted.zip";
    const QString zip64 = dir("archives") + "/zip64.zip";
    runTool("zip", {"-q", "-P", "password", encrypted, "a.txt"}, source);
    // -fz forces zip64 structures even for this tiny file, so the refusal depends on the format,
    // not on the size.
    runTool("zip", {"-q", "-fz", zip64, "a.txt"}, source);
    const QString streamed = dir("archives") + "/streamed.zip"; // written to a pipe: data descriptors
    // On a pipe zip cannot seek back to fill in the sizes and checksum of the local header, so it
    // writes them after the data.
    runTool("sh", {"-c", "zip -q - a.txt | cat > " + streamed}, source);

    struct Case
    {
        QString archive;
        Code code;
        QString message;
    };
    // Zip64 and data descriptors each occur twice, once from the real tool and once from a
    // fixture, and must give the same error. The messages are compared in full, so rewording one
    // means changing it here.
    const QList<Case> cases{
        {encrypted, Code::unsupportedEncrypted, "Encrypted zip entry a.txt is not supported"},
        {zip64, Code::unsupportedZip64, "Zip64 archives are not supported"},
        {fixture("many-entries-marker"), Code::unsupportedZip64, "Zip64 archives are not supported"},
        {fixture("data-descriptor"), Code::unsupportedDataDescriptor, "Data-descriptor zips are not supported"},
        {streamed, Code::unsupportedDataDescriptor, "Data-descriptor zips are not supported"},
        {fixture("multi-disk"), Code::unsupportedMultiDisk, "Multi-disk zip archives are not supported"},
        {fixture("bzip2"), Code::unsupportedMethod, "Unsupported zip compression method 12"},
        {fixture("method-mismatch"), Code::corrupted, "Zip entry has inconsistent metadata: m.txt"},
    };
    for (const Case &c : cases) {
        const QString destination = dirs.path() + "/out";
        const auto error = expectFailure(c.archive, destination);
        EXPECT_EQ(error.kind(), c.code) << c.archive.toStdString();
        EXPECT_EQ(error.message(), c.message);
        // Also protects the next round, which reuses the same path and needs it to be absent.
        EXPECT_FALSE(QFile::exists(destination));
    }
}

TEST_F(UnzipServiceTest, AlteredContentFailsTheCrcCheck)
{
    const auto stored = expectFailure(fixture("bad-crc-stored"), dirs.path() + "/out");
    EXPECT_EQ(stored.kind(), Code::crcMismatch);
    EXPECT_EQ(stored.message(), "CRC mismatch in zip entry altered.txt");
    // detail() holds the bare entry name, while message() wraps it in a sentence. Stored and
    // deflated data are both checked, as they are read in different ways.
    EXPECT_EQ(expectFailure(fixture("bad-crc-deflated"), dirs.path() + "/out").detail(), "payload.txt");
}

TEST_F(UnzipServiceTest, BrokenOrCutArchives)
{
    const QString archives = dir("archives");
    const QString tree = fixture("tree");
    QFile file(tree);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();

    const QString half = archives + "/half.zip";
    // The end record sits at the tail, so the first half has none and does not count as a zip at
    // all.
    writeFile(half, whole.left(whole.size() / 2));
    const QString headless = archives + "/headless.zip";
    // Here the end record survives, but the offsets in it no longer fit the shortened file, hence
    // truncated and not notAZip. The tree archive must stay longer than 4096 bytes, or mid() would
    // return nothing.
    writeFile(headless, whole.mid(4096));
    const QString tiny = archives + "/tiny.zip";
    // Just the four signature bytes, far short of the 22 an end record needs. The text file that
    // follows has 300 bytes, so it is turned down for its content, not its length.
    writeFile(tiny, "PK\x05\x06");
    const QString text = archives + "/text.zip";
    writeFile(text, QByteArray("this is not an archive at all\n").repeated(10));

    EXPECT_EQ(expectFailure(half, dirs.path() + "/out").kind(), Code::notAZip);
    EXPECT_EQ(expectFailure(headless, dirs.path() + "/out").kind(), Code::truncated);
    EXPECT_EQ(expectFailure(tiny, dirs.path() + "/out").kind(), Code::notAZip);
    EXPECT_EQ(expectFailure(text, dirs.path() + "/out").message(), "Not a zip archive");
    // A file that cannot be opened is a file system error and must not be reported as a bad
    // archive.
    EXPECT_EQ(expectFailure(archives + "/missing.zip", dirs.path() + "/out").kind(), Code::fileSystem);
}

TEST_F(UnzipServiceTest, EntryThatInflatesPastItsSizeIsStopped)
{
    const QString destination = dirs.path() + "/out";
    const auto bomb = expectFailure(fixture("bomb"), destination);
    // Judged against the size the entry itself declares, hence corrupted; tooLarge is for the cap
    // on the whole archive. An entry that yields too little gets the same code.
    EXPECT_EQ(bomb.kind(), Code::corrupted);
    EXPECT_EQ(bomb.detail(), "bomb.bin");
    EXPECT_FALSE(QFile::exists(destination));
    EXPECT_EQ(expectFailure(fixture("short"), destination).kind(), Code::corrupted);
}

TEST_F(UnzipServiceTest, ExtractionIsCappedInTotal)
{
    const QString archive = fixture("large", "3000000");
    const QString destination = dirs.path() + "/out";
    // part2.bin has 1,500,000 bytes and would fit under this cap alone, so it is the running total
    // that has to be compared.
    const auto error = expectFailure(archive, destination, {.maxTotalBytes = 2000000, .isCancelled = {}});
    EXPECT_EQ(error.kind(), Code::tooLarge);
    EXPECT_EQ(error.message(), "Zip archive expands beyond the limit of 2000000 bytes");
    EXPECT_FALSE(QFile::exists(destination));

    // The cap equals the size requested for the fixture: reaching the limit is allowed, and going
    // past it is the error.
    UnzipService({.maxTotalBytes = 3000000, .isCancelled = {}}).unzipItem(archive, destination);
    EXPECT_EQ(readTree(destination).value("part2.bin").size(), 1500000);
}

TEST_F(UnzipServiceTest, FailureLeavesPreviousDestinationUntouched)
{
    const QString destination = dirs.path() + "/models/model";
    writeFile(destination + "/previous.bin", "keep me");
    const auto before = readTree(destination);
    // The error names a single entry in the middle of the archive, so others may already be
    // unpacked when it strikes. The old content can survive this just when unpacking happens
    // elsewhere and the swap comes last.
    EXPECT_EQ(expectFailure(fixture("ten-fifth-bad"), destination).detail(), "file4.txt");
    EXPECT_EQ(readTree(destination), before);
    EXPECT_EQ(QDir(dirs.path() + "/models").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"model"});
}

TEST_F(UnzipServiceTest, CancellationStopsAndKeepsDestination)
{
    const QString destination = dirs.path() + "/out";
    int asked = 0;
    // The callback says no twice and yes from the third call on, so the stop comes after work has
    // begun. The service must therefore ask at least three times for this archive, or nothing is
    // thrown.
    UnzipService service(
        {.maxTotalBytes = UnzipService::defaultMaxTotalBytes, .isCancelled = [&] { return ++asked > 2; }});
    EXPECT_THROW(service.unzipItem(fixture("tree"), destination), CancelledError);
    EXPECT_FALSE(QFile::exists(destination));
    // Neither the destination nor a staging folder beside it is left.
    const QStringList left = QDir(dirs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_FALSE(left.contains("out"));
    // The top folder also holds "archives", so the whole list cannot be compared; the check looks
    // for names with a leading dot and would miss a staging folder named otherwise.
    EXPECT_TRUE(left.filter(QRegularExpression("^\\.")).isEmpty()) << left.join(' ').toStdString();
}

} // namespace
