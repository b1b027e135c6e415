#include "sonavra_share/ShareCopy.h"

#include "shell/bridge/SharedAudioFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

    QString writeOriginal(const QString &name, const QByteArray &bytes)
    {
        const QString path = dirs.path() + "/music/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QStringList containerEntries() const
    {
        return QDir(dirs.container()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    IsolatedDirs dirs;
};

TEST_F(ShareCopy, PlacesAPrivateCompleteCopyTheAppAccepts)
{
    QByteArray bytes(3 << 20, '\0'); // more than one read of the copy loop
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const QString original = writeOriginal("memo one.wav", bytes);

    const QString copy = copyIntoContainer(original, dirs.container());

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
    const QString copy = copyIntoContainer(original, dirs.container());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), dirs.container());
    EXPECT_TRUE(copy.endsWith("_evil.wav"));
    EXPECT_TRUE(SharedAudioFile::isAcceptedCopy(copy, dirs.container()));
}

TEST_F(ShareCopy, RefusesWhatIsNotAReadableFileAndLeavesNothing)
{
    const QString unreadable = writeOriginal("locked.wav", "RIFF");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    struct Case { const char *label; QString path; QString reason; };
    const Case cases[] = {
        {"missing", dirs.path() + "/music/none.wav", "no such file"},
        {"folder", dirs.path() + "/music", "not a regular file"},
        {"unreadable", unreadable, "Could not read"},
    };
    for (const Case &c : cases) {
        if (c.label == std::string("unreadable") && QFile(unreadable).open(QIODevice::ReadOnly))
            continue; // root reads it anyway
        try {
            copyIntoContainer(c.path, dirs.container());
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
    EXPECT_THROW(copyIntoContainer(original, dirs.path() + "/no-container"), ShareError);
    EXPECT_FALSE(QFileInfo::exists(dirs.path() + "/no-container"));
}

} // namespace
