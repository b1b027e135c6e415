// Problems the start works around are told on the program's home screen, once each: a settings
// file that does not read whole, a history that cannot be opened, a shared file left after its
// retry. Each notice is closed with a click on its OK button; the next start finding the same
// problem says nothing, a new one is told again. A fresh container and data folder per test.
#include "support/app/ProgramRig.h"

#include "history/sqlite/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace sonavra::test;

namespace {

class StartupNoticesRoad : public ProgramRig
{
protected:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString settingsFile() const { return dataRoot() + "/documents/settings/settings.json"; }

    // One start of the program's window; the notices it showed, in order.
    QStringList startAndReadNotices()
    {
        QProcess driver;
        driver.setProcessEnvironment(environment());
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(NOTICES_DRIVER, {});
        EXPECT_TRUE(driver.waitForFinished(120000));
        EXPECT_EQ(driver.exitCode(), 0);
        QStringList notices;
        for (const QJsonValue &text :
             QJsonDocument::fromJson(driver.readAllStandardOutput()).object().value("notices").toArray())
            notices << text.toString();
        return notices;
    }
};

const QByteArray damagedSettings = R"({
    "favoriteModelIDs": ["tiny"],
    "replacements": [
        {"id": "R1", "original": "sona vra", "with": "Sonavra"},
        {"id": "R2", "original": "gonna"}
    ],
    "vocabulary": ["Kubernetes", "Grafana"]
}
)";

TEST_F(StartupNoticesRoad, EachProblemIsToldOnceAndANewOneAgain)
{
    write(settingsFile(), damagedSettings);
    // A plain file where the history's folders go: its database cannot be opened.
    write(dataRoot() + "/support", "not a folder");
    // A shared file whose transcription ended the program twice already.
    const QString copy = sharedCopyName(QStringLiteral("left-behind.wav"));
    write(copy, QByteArray(4096, '\0'));
    write(dirs.container() + "/." + QFileInfo(copy).fileName() + ".attempts", "2");

    const QStringList first = startAndReadNotices();
    ASSERT_EQ(first.size(), 3) << first.join("\n").toStdString();
    const auto toldOf = [&](const QString &what) {
        return std::count_if(first.begin(), first.end(), [&](const QString &text) { return text.contains(what); });
    };
    EXPECT_EQ(toldOf(settingsFile() + " could not be read whole"), 1);
    EXPECT_EQ(toldOf(settingsFile() + ".unreadable"), 1) << "the notice names the copy kept";
    EXPECT_EQ(toldOf("history is unavailable"), 1);
    EXPECT_EQ(toldOf(copy + " ended the program"), 1);
    EXPECT_EQ(bytesOf(settingsFile()), damagedSettings);
    EXPECT_TRUE(QFile::exists(copy));

    // The same problems at the next start: read already.
    EXPECT_EQ(startAndReadNotices(), QStringList());

    // Damaged another way: that is news.
    QByteArray otherDamage = damagedSettings;
    otherDamage.replace("Grafana", "Quokka");
    write(settingsFile(), otherDamage);
    const QStringList third = startAndReadNotices();
    ASSERT_EQ(third.size(), 1) << third.join("\n").toStdString();
    EXPECT_TRUE(third.first().contains(settingsFile())) << third.first().toStdString();
}

TEST_F(StartupNoticesRoad, AHistoryThatCannotBeBroughtUpToDateIsToldByItsReasonAlone)
{
    // A table the first migration would create stands there already: that migration fails.
    const QString folder = dataRoot() + "/support/database";
    QDir().mkpath(folder);
    {
        sonavra::Database outdated(folder + "/sonavra.sqlite");
        outdated.execute("CREATE TABLE recording (id TEXT)");
    }
    const QStringList notices = startAndReadNotices();
    ASSERT_EQ(notices.size(), 1) << notices.join("\n").toStdString();
    EXPECT_TRUE(notices.first().startsWith("Your history is unavailable (table recording already exists)."))
        << notices.first().toStdString();
    EXPECT_FALSE(notices.first().contains("CREATE TABLE")) << notices.first().toStdString();
}

} // namespace
