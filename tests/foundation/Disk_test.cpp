#include "foundation/Disk.h"
#include "foundation/records/JsonFile.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace sonavra;

namespace {

TEST(Disk, LayoutLivesUnderTheDataDirAndFoldersExist)
{
    test::IsolatedDirs dirs;
    const QString data = dirs.path() + "/data/sonavra";
    struct Case
    {
        QString actual;
        QString expected;
        bool folder;
    };
    const QList<Case> cases{
        {Disk::documentsRoot(), data + "/documents", true},
        {Disk::recordingsFolder(), data + "/documents/recordings", true},
        {Disk::modesFolder(), data + "/documents/modes", true},
        {Disk::settingsFolder(), data + "/documents/settings", true},
        {Disk::settingsFile(), data + "/documents/settings/settings.json", false},
        {Disk::supportRoot(), data + "/support", true},
        {Disk::databaseFolder(), data + "/support/database", true},
        {Disk::databaseFile(), data + "/support/database/sonavra.sqlite", false},
        {Disk::modelsFolder(), data + "/support/models", true},
        {Disk::compiledModelsFolder(), data + "/support/models/compiled", true},
        {Disk::vocabularyModelsFolder(), data + "/support/models/sonavocab", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.actual, c.expected);
        EXPECT_EQ(QFileInfo(c.actual).isDir(), c.folder) << c.actual.toStdString();
        if (!c.folder) {
            EXPECT_FALSE(QFileInfo::exists(c.actual)) << "files are not created";
        }
    }
    EXPECT_EQ(QString(Disk::kRankedRegionsKey), "n3RankedRegions");
}

TEST(Disk, ContainerFromTheEnvironmentIsOwnerOnly)
{
    test::IsolatedDirs dirs;
    ASSERT_TRUE(Disk::container().has_value());
    EXPECT_EQ(*Disk::container(), dirs.container());
    EXPECT_EQ(test::unixMode(dirs.container()), 0700);
    EXPECT_EQ(Disk::sharedStateFile(), dirs.container() + "/appState.json");
    EXPECT_EQ(Disk::audioLevelFile(), dirs.container() + "/audioLevel.bin");
}

TEST(Disk, DefaultContainerIsTheAppGroupUnderTheDataDir)
{
    test::IsolatedDirs dirs;
    qunsetenv(Disk::kContainerVariable);
    EXPECT_EQ(Disk::container(), dirs.path() + "/data/group.vadezav-evidiroz");
    EXPECT_EQ(test::unixMode(*Disk::container()), 0700);
}

TEST(Disk, SharedStateFileNameFollowsTheBuild)
{
    EXPECT_EQ(Disk::sharedStateFileName(true), "appState-debug.json");
    EXPECT_EQ(Disk::sharedStateFileName(false), "appState.json");
}

TEST(Disk, OwnerOnlyWritesReplaceAtomically)
{
    test::IsolatedDirs dirs;
    const QString path = *Disk::container() + "/appState.json";
    ASSERT_TRUE(Disk::writeOwnerOnly(path, "{\"a\":1}"));
    EXPECT_EQ(test::unixMode(path), 0600);
    ASSERT_TRUE(Disk::writeOwnerOnly(path, "{\"a\":2}"));
    EXPECT_EQ(test::unixMode(path), 0600);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\"a\":2}");
    EXPECT_EQ(QDir(*Disk::container()).entryList(QDir::Files).size(), 1) << "no temporary file is left";

    QString error;
    EXPECT_FALSE(Disk::writeOwnerOnly(dirs.path() + "/no/such/folder/x", "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Disk, AFileWrittenOnAFullDiskKeepsWhatItHeld)
{
    // The write fails with the system's reason and the old file stays byte for byte; a file
    // that was not there is not made empty.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    test::IsolatedDirs dirs;
    const QString folder = dirs.path() + "/small";
    test::Mount mount(folder, "size=64k,mode=0700");
    ASSERT_TRUE(mount.ok);
    using Write = std::function<bool(const QString &path, const QJsonObject &value, QString &error)>;
    const struct
    {
        const char *name;
        Write write;
    } cases[] = {
        {"owner-only file",
         [](const QString &path, const QJsonObject &value, QString &error) {
             return Disk::writeOwnerOnly(path, json::serialize(value, json::FileFormat::compact), &error);
         }},
        {"JSON record",
         [](const QString &path, const QJsonObject &value, QString &error) {
             try {
                 json::writeFile(path, value, json::FileFormat::compact);
                 return true;
             } catch (const std::exception &e) {
                 error = QString::fromUtf8(e.what());
                 return false;
             }
         }},
    };
    const QJsonObject old{{"a", 1}};
    const QJsonObject fresh{{"a", QString(3000, 'x')}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name + ".json";
        const QString absent = folder + "/" + c.name + "-new.json";
        QString error;
        ASSERT_TRUE(c.write(path, old, error)) << error.toStdString();
        test::fill(folder);
        EXPECT_FALSE(c.write(path, fresh, error));
        EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
        EXPECT_FALSE(c.write(absent, fresh, error));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), json::serialize(old, json::FileFormat::compact));
        EXPECT_FALSE(QFileInfo::exists(absent));
        ASSERT_TRUE(QFile::remove(folder + "/filler"));
    }
}

TEST(Disk, EnsureLogsAndReturnsThePathWhenItCannotCreate)
{
    test::IsolatedDirs dirs;
    QFile blocker(dirs.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QStringList logged;
    static QStringList *sink = nullptr;
    sink = &logged;
    auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { sink->append(m); });
    const QString wanted = dirs.path() + "/blocker/inner";
    EXPECT_EQ(Disk::ensure(wanted), wanted);
    EXPECT_EQ(Disk::ensure(dirs.path() + "/fresh/a/b"), dirs.path() + "/fresh/a/b");
    qInstallMessageHandler(previous);

    EXPECT_TRUE(QFileInfo(dirs.path() + "/fresh/a/b").isDir());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("Could not create directory: inner: ")) << logged[0].toStdString();
}

} // namespace
