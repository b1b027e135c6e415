/*
 * Runs checkSharedFile and copyIntoContainer against real files on disk. The fixture sets up a
 * container and a separate music folder; a test writes an original there, passes its path as raw
 * bytes, then looks at what the container holds. A copy is judged by its returned path, its bytes
 * and whether SharedAudioFile accepts it. Refusals arrive as ShareError and are expected to leave
 * the container empty.
 */
#include "sonavra_share/ShareCopy.h"

#include "shell/bridge/SharedAudioFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace sonavra;
using namespace sonavra::share;
using namespace sonavra::test;

namespace {

class ShareCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(dirs.container());
        QDir().mkpath(dirs.path() + "/music");
    }

    // The file is closed, and so flushed, on return, so the path can be read at once. A failed
    // open is reported without ending the test, since gtest's ASSERT macros don't work in a
    // function that returns a value.
    QString writeOriginal(const QString &name, const QByteArray &bytes)
    {
        const QString path = dirs.path() + "/music/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Hidden entries are listed as well, so a leftover temporary whose name starts with a dot
    // counts too.
    QStringList containerEntries() const
    {
        return QDir(dirs.container()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    IsolatedDirs dirs;
};

TEST_F(ShareCopy, PlacesAPrivateCompleteCopyTheAppAccepts)
{
    QByteArray bytes(3 << 20, '\0'); // more than one read of the copy loop
    // Byte i is 7 * i modulo 256, so byte 37 is 259 - 256 = 3. As 7 is odd, all 256 values occur
    // before the pattern repeats, NULs and newlines among them.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const QString original = writeOriginal("memo one.wav", bytes);

    const QString copy = copyIntoContainer(QFile::encodeName(original), dirs.container());

    EXPECT_TRUE(copy.startsWith(dirs.container() + "/shared_audio_"));
    EXPECT_TRUE(copy.endsWith("_memo one.wav"));
    EXPECT_TRUE(SharedAudioFile::isAcceptedCopy(copy, dirs.container()));
    EXPECT_EQ(unixMode(copy), 0600);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // Only the copy: no temporary is left beside it, and the original stays.
    EXPECT_EQ(containerEntries(), QStringList{QFileInfo(copy).fileName()});
    EXPECT_TRUE(QFile::exists(original));
}

TEST_F(ShareCopy, AnUnsafeNameStaysInTheContainerRoot)
{
    const QString original = writeOriginal(QString("evil\n\x1b.wav"), "RIFF");
    const QString copy = copyIntoContainer(QFile::encodeName(original), dirs.container());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), dirs.container());
    EXPECT_TRUE(copy.endsWith("_evil.wav"));
    EXPECT_TRUE(SharedAudioFile::isAcceptedCopy(copy, dirs.container()));
}

TEST_F(ShareCopy, RefusesWhatIsNotAReadableFileAndLeavesNothing)
{
    const QString unreadable = writeOriginal("locked.wav", "RIFF");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    struct Case
    {
        const char *label;
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {"missing", dirs.path() + "/music/none.wav", "No such file or directory"},
        {"folder", dirs.path() + "/music", "Invalid audio file format"},
        {"unreadable", unreadable, "Permission denied"},
    };
    for (const Case &c : cases) {
        // The label is compared as a std::string because == on two char pointers compares
        // addresses. The trial open finds out whether the permission bits stop this user at all.
        if (c.label == std::string("unreadable") && QFile(unreadable).open(QIODevice::ReadOnly))
            continue; // root reads it anyway
        try {
            copyIntoContainer(QFile::encodeName(c.path), dirs.container());
            ADD_FAILURE() << c.label << ": copied";
        } catch (const ShareError &error) {
            EXPECT_TRUE(error.message().contains(c.reason)) << c.label << ": " << error.what();
        }
        EXPECT_TRUE(containerEntries().isEmpty()) << c.label;
    }
}

TEST_F(ShareCopy, AMissingContainerIsAnErrorNotACopyElsewhere)
{
    const QString original = writeOriginal("memo.wav", "RIFF");
    EXPECT_THROW(copyIntoContainer(QFile::encodeName(original), dirs.path() + "/no-container"), ShareError);
    EXPECT_FALSE(QFileInfo::exists(dirs.path() + "/no-container"));
}

TEST_F(ShareCopy, ANameThatIsNotUtf8IsCopiedByItsBytes)
{
    // "café memo.wav" written in Latin-1: é is the single byte 0xE9.
    const QByteArray original = QFile::encodeName(dirs.path() + "/music/caf") + "\xe9 memo.wav";
    QFile file;
    // QFile encodes a QString name itself, and in UTF-8 no QString gives a lone 0xE9 byte. The
    // file is therefore created by its raw path, and QFile only gets the descriptor.
    const int fd = ::open(original.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // AutoCloseHandle hands the descriptor over to QFile; without it, close() would leave it open.
    ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write("RIFF....WAVE");
    file.close();

    checkSharedFile(original);
    const QString copy = copyIntoContainer(original, dirs.container());
    EXPECT_TRUE(copy.endsWith("_caf memo.wav")) << copy.toStdString();
    EXPECT_TRUE(SharedAudioFile::isAcceptedCopy(copy, dirs.container()));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "RIFF....WAVE");
}

// What is checked before a byte is copied: the kind of file and its size.
TEST_F(ShareCopy, ChecksTheFileIsAudioWithinTheBoundBeforeCopying)
{
    // The length is given because the literal holds NUL bytes, where a plain conversion would
    // stop. 16 header bytes and 28 zeros make 44, exactly the bound below. The picture has the
    // same size, so only its content can get it refused.
    const QByteArray wav = QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, '\0');
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(28, '\0');
    constexpr qint64 bound = 44;
    struct Case
    {
        const char *label;
        QString name;
        QByteArray bytes;
        const char *refusal;
    };
    // 44 bytes pass and 45 are refused, so the bound is inclusive. memo.bin holds the same bytes
    // as memo.wav and must pass too: the extension doesn't decide.
    const Case cases[] = {
        {"a WAV file", "memo.wav", wav, nullptr},
        {"a WAV file of exactly the bound", "exact.wav", wav.left(bound), nullptr},
        {"a WAV one byte over the bound", "over.wav", wav + "x", ShareMessage::fileTooLarge},
        {"audio under another name", "memo.bin", wav, nullptr},
        {"a picture", "photo.png", png, ShareMessage::noAudioFile},
        {"a text", "notes.txt", "just some words\n", ShareMessage::noAudioFile},
    };
    for (const Case &c : cases) {
        const QByteArray path = QFile::encodeName(writeOriginal(c.name, c.bytes));
        try {
            checkSharedFile(path, bound);
            EXPECT_EQ(c.refusal, nullptr) << c.label << ": taken";
        } catch (const ShareError &error) {
            ASSERT_NE(c.refusal, nullptr) << c.label << ": " << error.what();
            EXPECT_EQ(error.message(), QString::fromLatin1(c.refusal)) << c.label;
        }
    }
    EXPECT_TRUE(containerEntries().isEmpty());
}

} // namespace
