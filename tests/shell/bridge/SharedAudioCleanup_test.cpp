#include "shell/bridge/SharedAudioCleanup.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace sonavra;
using namespace std::chrono_literals;

namespace {

const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);

class SharedAudioCleanup : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(root()); }
    QString root() const { return dirs.container(); }

    QString write(const QString &name, std::chrono::seconds age)
    {
        const QString path = root() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.flush();
        file.setFileTime(now.addSecs(-age.count()), QFileDevice::FileModificationTime);
        return path;
    }

    test::IsolatedDirs dirs;
};

TEST_F(SharedAudioCleanup, RemovesOnlyShareTemporariesOlderThanTheAge)
{
    struct Case
    {
        QString name;
        std::chrono::seconds age;
        bool stays;
    };
    const Case cases[] = {
        // A whole copy is the user's audio until its recording is stored.
        {"shared_audio_" + uuid + "_old.wav", 2h, true},
        {".shared_audio_" + uuid + "_old.flac.partial", 2h, false},
        {"shared_audio_" + uuid + "_new.wav", 10min, true},
        {".shared_audio_" + uuid + "_new.flac.partial", 10min, true},
        {"shared_audio_not-a-uuid_old.wav", 2h, true},
        {"appState.json", 48h, true},
        {".shared_audio_" + uuid + "_old.wav", 2h, true}, // not the program's temporary form
    };
    for (const Case &c : cases)
        write(c.name, c.age);

    EXPECT_EQ(SharedAudioFile::removeStaleCopies(root(), 1h, now), 1);
    for (const Case &c : cases)
        EXPECT_EQ(QFile::exists(root() + "/" + c.name), c.stays) << c.name.toStdString();
}

TEST_F(SharedAudioCleanup, KeptCopiesAreTheWholeCopiesOldestFirst)
{
    const QString older = write("shared_audio_" + uuid + "_older.wav", 3h);
    const QString newer = write("shared_audio_" + uuid + "_newer.m4a", 1min);
    write(".shared_audio_" + uuid + "_half.wav.partial", 2h);
    write("shared_audio_not-a-uuid_x.wav", 2h);
    write("appState.json", 5h);
    const QString outside = dirs.path() + "/elsewhere.wav";
    QFile(outside).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside, root() + "/shared_audio_" + uuid + "_link.wav"));
    EXPECT_EQ(SharedAudioFile::keptCopies(root()), (QStringList{older, newer}));
    EXPECT_TRUE(SharedAudioFile::keptCopies(dirs.path() + "/none").isEmpty());
}

TEST_F(SharedAudioCleanup, KeepsATemporaryAShareStillWrites)
{
    const QString path = write(".shared_audio_" + uuid + "_slow.wav.partial", 5h);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(SharedAudioFile::removeStaleCopies(root(), 1h, now), 0);
    EXPECT_TRUE(QFile::exists(path));
    ::close(fd);
    EXPECT_EQ(SharedAudioFile::removeStaleCopies(root(), 1h, now), 1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SharedAudioCleanup, LeavesLinksAndWhatTheyPointAt)
{
    const QString outside = dirs.path() + "/precious.wav";
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString link = root() + "/shared_audio_" + uuid + "_link.wav";
    ASSERT_TRUE(QFile::link(outside, link));
    EXPECT_EQ(SharedAudioFile::removeStaleCopies(root(), 0s, QDateTime::currentDateTimeUtc().addDays(1)), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(SharedAudioCleanup, AMissingContainerRemovesNothing)
{
    EXPECT_EQ(SharedAudioFile::removeStaleCopies(dirs.path() + "/none", 1h, now), 0);
}

} // namespace
