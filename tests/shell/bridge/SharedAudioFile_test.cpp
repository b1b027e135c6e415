#include "shell/bridge/SharedAudioFile.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

void write(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("RIFF");
}

class SharedAudioFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(root + "/sub");
        QDir().mkpath(outside);
        write(root + "/" + name);
        write(root + "/sub/" + name);
        write(root + "/notes.txt");
        write(outside + "/" + name);
    }

    test::IsolatedDirs dirs;
    const QString root = dirs.container();
    const QString outside = dirs.path() + "/outside";
    const QString name = SharedAudioFile::makeName("jfk.wav");
};

} // namespace

TEST_F(SharedAudioFileTest, MakesNamesOfTheCopiesForm)
{
    const QUuid id = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    const struct
    {
        QString original, name;
    } cases[] = {
        {"jfk.wav", "shared_audio_0f8fad5b-d9cb-469f-a165-70867728950e_jfk.wav"},
        {"/home/me/Music/take 1.m4a", "shared_audio_0f8fad5b-d9cb-469f-a165-70867728950e_take 1.m4a"},
        {"", "shared_audio_0f8fad5b-d9cb-469f-a165-70867728950e_audio"},
        {"/tmp/..", "shared_audio_0f8fad5b-d9cb-469f-a165-70867728950e_audio"},
        {"folder/", "shared_audio_0f8fad5b-d9cb-469f-a165-70867728950e_audio"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SharedAudioFile::makeName(c.original, id), c.name) << c.original.toStdString();
        EXPECT_TRUE(SharedAudioFile::isCopyName(c.name));
    }
    EXPECT_EQ(QFileInfo(SharedAudioFile::copyPath(root, "a.wav")).absolutePath(), root);
    EXPECT_NE(SharedAudioFile::makeName("a.wav"), SharedAudioFile::makeName("a.wav"));
}

TEST_F(SharedAudioFileTest, AcceptsOnlyTheShareProgramsCopiesInTheRoot)
{
    QFile::link(outside + "/" + name, root + "/" + SharedAudioFile::makeName("link.wav"));
    const QString link = QDir(root).entryList({"*_link.wav"}, QDir::System | QDir::Files).value(0);
    ASSERT_FALSE(link.isEmpty());
    const struct
    {
        QString path;
        bool accepted;
    } cases[] = {
        {root + "/" + name, true},
        {root + "//" + name, true},
        {root + "/sub/" + name, false},
        {root + "/sub/../" + name, false},
        {root + "/../container/" + name, false},
        {root + "/notes.txt", false},
        {outside + "/" + name, false},
        {root + "/shared_audio_x_jfk.wav", false},
        {root + "/" + SharedAudioFile::makeName("missing.wav"), false},
        {root + "/" + link, false},
        {name, false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SharedAudioFile::isAcceptedCopy(c.path, root), c.accepted) << c.path.toStdString();
    EXPECT_FALSE(SharedAudioFile::isAcceptedCopy(root + "/" + name, QString()));
}

// Qt cleans "<link>/.." away before looking, the kernel follows the link first: the path below
// opens outside/<name> although it reads as root/<name>.
TEST_F(SharedAudioFileTest, ALinkedFolderInTheContainerDoesNotLeadOutsideIt)
{
    QDir().mkpath(outside + "/deeper");
    ASSERT_TRUE(QFile::link(outside + "/deeper", root + "/way"));
    EXPECT_FALSE(SharedAudioFile::isAcceptedCopy(root + "/way/../" + name, root));
    ASSERT_TRUE(QFile::link(outside, root + "/out"));
    EXPECT_FALSE(SharedAudioFile::isAcceptedCopy(root + "/out/" + name, root));
}

TEST_F(SharedAudioFileTest, AContainerReachedThroughALinkStillHoldsItsCopies)
{
    ASSERT_TRUE(QFile::link(root, dirs.path() + "/alias"));
    EXPECT_TRUE(SharedAudioFile::isAcceptedCopy(dirs.path() + "/alias/" + name, root));
    EXPECT_TRUE(SharedAudioFile::isAcceptedCopy(root + "/" + name, dirs.path() + "/alias"));
}
