/*
 * Runs the program as separate processes inside the test's own folders and reaches it through
 * files, arguments and its local socket. SetUp makes the folders, and startPrimary leaves one
 * instance running in the background, ready for requests, until TearDown stops it. run() starts a
 * further process and collects its output. Both take their variables from environment(), so they
 * meet in the same container and runtime folder.
 */
#include "support/app/ProgramRig.h"

#include "foundation/records/Mode.h"
#include "foundation/records/Settings.h"
#include "shell/app/SingleInstance.h"
#include "shell/bridge/Portal.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QTest>
#include <QUuid>

#include <cstdio>

namespace sonavra::test {

namespace {

void writeJson(const QString &folder, const QString &name, const QJsonObject &json)
{
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    // A failed assertion leaves only this helper; its caller goes on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    file.write(QJsonDocument(json).toJson());
}

} // namespace

QString ProgramRig::installedOr(const char *name, const QString &built)
{
    const QString installed = qEnvironmentVariable("SONAVRA_PROGRAM_DIR");
    // A variable set to nothing counts as unset, so the built path is used.
    return installed.isEmpty() ? built : installed + QLatin1Char('/') + QLatin1String(name);
}

void ProgramRig::SetUp()
{
    QDir().mkpath(dirs.container());
    QDir().mkpath(runtime());
    // A runtime folder has to be private to its owner, whatever the umask gave it.
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ProgramRig::TearDown()
{
    // Read before the program is stopped, so its shutdown messages are not in this print.
    if (HasFailure())
        fprintf(stderr, "--- the program's log ---\n%s\n", qPrintable(primaryLog()));
    if (primary.state() != QProcess::NotRunning) {
        // The program gets five seconds to close by itself before it is killed; the last wait
        // reaps it.
        primary.terminate();
        if (!primary.waitForFinished(5000))
            primary.kill();
        primary.waitForFinished(5000);
    }
}

QProcessEnvironment ProgramRig::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program runs as it does for a user, not as a test host that drives its parts itself.
    env.remove("SONAVRA_RUNNING_TESTS");
    env.insert("XDG_DATA_HOME", dirs.path() + "/data");
    env.insert("XDG_CONFIG_HOME", dirs.path() + "/config");
    env.insert("XDG_CACHE_HOME", dirs.path() + "/cache");
    env.insert("XDG_RUNTIME_DIR", runtime());
    env.insert("SONAVRA_CONTAINER", dirs.container());
    env.insert("SONAVRA_API_BASE_URL", "http://127.0.0.1:9"); // nothing listens there
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_QUICK_BACKEND", "software");
    env.insert("TMPDIR", dirs.tempPath());
    return env;
}

void ProgramRig::writeMode(const Mode &mode) const
{
    // The key names the file, so writing a mode with the same key again replaces the earlier one.
    writeJson(dataRoot() + "/documents/modes", mode.key + ".json", mode.toJson());
}

void ProgramRig::writeSettings(const Settings &settings) const
{
    writeJson(dataRoot() + "/documents/settings", QStringLiteral("settings.json"), settings.toJson());
}

PortalState ProgramRig::sharedState() const
{
    return Portal(Portal::Source::keyboard, sharedStateFile(), nullptr).read();
}

QString ProgramRig::sharedCopyName(const QString &name) const
{
    // Only builds a path and creates no file; the fresh UUID keeps two copies of the same name
    // apart.
    return dirs.container() + "/shared_audio_" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "_" + name;
}

// Its assertions return from this method alone, so a test that needs the program must check for a
// fatal failure afterwards.
void ProgramRig::startPrimary()
{
    primary.setProcessEnvironment(environment());
    primary.setProcessChannelMode(QProcess::SeparateChannels);
    primary.setStandardOutputFile(QProcess::nullDevice());
    // Appending keeps the earlier output when a test starts the program more than once.
    primary.setStandardErrorFile(dirs.path() + "/primary.log", QIODevice::Append);
    primary.start(appProgram(), {});
    ASSERT_TRUE(primary.waitForStarted(5000));
    const QString socket = SingleInstance::socketPathFor(dirs.container(), runtime());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 30000));
    // The socket is there before the program has looked for the copies an earlier run kept; a
    // copy a test puts down now would be taken for one. Any answer means that look is over.
    QLocalSocket probe;
    probe.connectToServer(socket);
    ASSERT_TRUE(probe.waitForConnected(20000));
    probe.write("\n");
    ASSERT_TRUE(probe.waitForBytesWritten(5000));
    // An answer can arrive in pieces, so this reads on until a whole line is there or one wait of
    // 20 s brings nothing.
    while (!probe.canReadLine() && probe.waitForReadyRead(20000)) {
    }
    ASSERT_TRUE(probe.canReadLine()) << "the program does not answer on its socket";
}

QString ProgramRig::primaryLog() const
{
    QFile log(dirs.path() + "/primary.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

ProgramRig::Run ProgramRig::run(const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(appProgram(), arguments);
    process.waitForFinished(timeoutMs);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace sonavra::test
