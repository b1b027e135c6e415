// The sonavra-ios program itself: one instance per container, later starts hand over.
#include "support/app/ProgramRig.h"

#include "foundation/Vault.h"
#include "foundation/records/Organization.h"
#include "platform/keychain/SecretStore.h"
#include "shell/app/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ProgramFixture = sonavra::test::ProgramRig;

} // namespace

TEST_F(ProgramFixture, LaterStartsHandTheirRequestOverAndExit)
{
    startPrimary();
    // The exit code is that of the short-lived second process. The state check after it shows that
    // the first instance kept running instead of being replaced or ended by the request.
    const Run link = run({"sonavra://record"});
    EXPECT_EQ(link.code, 0) << link.err.toStdString();
    EXPECT_EQ(primary.state(), QProcess::Running);

    // An intent the command line does not know ends with 2 and the usage text. A well-formed
    // request that is refused ends with 1, as the tests below expect, so callers can tell the two
    // apart.
    const Run bogus = run({"--intent", "launch"});
    EXPECT_EQ(bogus.code, 2);
    EXPECT_TRUE(bogus.err.contains("usage:"));
}

TEST_F(ProgramFixture, IntentAnswersWithTheRefusalWhenLiveActivitiesAreOff)
{
    // The settings file has to be complete on disk before startPrimary, so that the switch is
    // already off when the program comes up.
    QDir().mkpath(dirs.path() + "/config/sonavra");
    QFile defaults(dirs.path() + "/config/sonavra/defaults.json");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"liveActivitiesEnabled": false})");
    // Closing flushes QFile's buffer; until then the program could find an empty or partial file.
    defaults.close();
    startPrimary();
    const Run intent = run({"--intent", "toggle-recording", "--mode", "voice"});
    EXPECT_EQ(intent.code, 1);
    EXPECT_TRUE(intent.err.contains("Enable Live Activities in Settings > Apps > Sonavra > Live Activities"))
        << intent.err.toStdString();
}

TEST_F(ProgramFixture, AnUnknownModeIsRefusedByItsNameAndStartsNoTake)
{
    startPrimary();
    const Run intent = run({"--intent", "toggle-recording", "--mode", "Nope"});
    EXPECT_EQ(intent.code, 1);
    EXPECT_TRUE(intent.err.contains("There is no mode named \"Nope\"")) << intent.err.toStdString();
    // The state is read after the refused command has exited, so a take begun by that request
    // would show here as another recording state or as a capture session.
    const sonavra::PortalState state = sharedState();
    EXPECT_EQ(state.recordingState, sonavra::RecordingState::ready);
    EXPECT_FALSE(state.hasCaptureSession);
}

TEST_F(ProgramFixture, TranscribeLinkLeavesFilesOutsideTheSharedCopiesAlone)
{
    startPrimary();
    const QString precious = dirs.path() + "/precious.wav";
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    // With no characters excluded, toPercentEncoding escapes the slashes too: "/precious.wav"
    // travels as "%2Fprecious.wav". The program has to decode the query value to get the path
    // back.
    const Run link = run({"sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(precious))});
    EXPECT_EQ(link.code, 1);
    EXPECT_TRUE(link.err.contains("Not a shared copy")) << link.err.toStdString();
    QTest::qWait(200); // the file stays: "never removed" can only be watched for a while
    EXPECT_TRUE(QFile::exists(precious));
}

TEST_F(ProgramFixture, HelpAndVersionAnswerAtOnce)
{
    for (const char *flag : {"--help", "-h"}) {
        const Run help = run({flag});
        EXPECT_EQ(help.code, 0) << flag;
        for (const char *named : {"sonavra://record", "sonavra://stop", "sonavra://keyboard",
                                  "sonavra://transcribe-file?path=", "--transcribe-file", "--intent toggle-recording",
                                  "--mode", "--release-mic", "Examples:"})
            EXPECT_TRUE(help.out.contains(named)) << flag << " lacks " << named;
    }
    const Run version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    // Just the prefix is checked here, since the number depends on the build's own information;
    // the next test pins the number through a file it writes itself.
    EXPECT_TRUE(version.out.startsWith("sonavra-ios ")) << version.out.toStdString();
}

TEST_F(ProgramFixture, VersionIsTheOneTheInformationFileGives)
{
    // The command answers --version before the program is loaded, from the same information.
    const QString info = dirs.path() + "/Info.json";
    QFile file(info);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"CFBundleShortVersionString": "9.8.7"})");
    file.close();
    // The process is started by hand because it needs one variable more than the fixture's usual
    // environment.
    QProcessEnvironment env = environment();
    env.insert("SONAVRA_INFO_FILE", info);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(SONAVRA_APP, {"--version"});
    // This has to be an ASSERT: exitCode and the collected output mean nothing until the process
    // has ended.
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    // The whole output is compared, line end included, so an extra line on standard output fails
    // the test as well as a wrong number.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), "sonavra-ios 9.8.7\n");
}

namespace {

// What the program does without a session runtime folder: its own folder in TMPDIR.
QProcessEnvironment withoutSessionRuntime(QProcessEnvironment env)
{
    // The environment came in by value, so the caller's copy keeps its variable.
    env.remove("XDG_RUNTIME_DIR");
    return env;
}

// Gives the exit code, or -1 when the program could not be started or did not end within the
// timeout. In that case err is left untouched. No test expects -1, so a hanging start fails the
// comparison instead of blocking the run.
int runWith(const QProcessEnvironment &env, const QStringList &arguments, QString *err = nullptr, int timeout = 20000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(SONAVRA_APP, arguments);
    if (!process.waitForFinished(timeout)) {
        process.kill();
        // Waiting again after the kill lets the process end before its QProcess is destroyed.
        process.waitForFinished();
        return -1;
    }
    if (err)
        *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
}

} // namespace

TEST_F(ProgramFixture, StartsWithoutASessionRuntimeFolder)
{
    const QProcessEnvironment env = withoutSessionRuntime(environment());
    // The folder carries the effective user id: for user 1000 it is "sonavra-1000" below the
    // temporary folder.
    const QString fallback = dirs.tempPath() + QStringLiteral("/sonavra-%1").arg(::geteuid());
    // The first instance is started by hand with the reduced environment, and its error output
    // goes straight to the test's own, where a failed start can be read.
    primary.setProcessEnvironment(env);
    primary.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    primary.start(SONAVRA_APP, {});
    ASSERT_TRUE(primary.waitForStarted(5000));
    // waitForStarted just tells that the process was launched. The socket appearing in the
    // fallback folder shows that the program got as far as opening its instance there.
    const QString socket = sonavra::SingleInstance::socketPathFor(dirs.container(), fallback);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 30000));
    EXPECT_EQ(sonavra::test::unixMode(fallback), 0700);

    QString err;
    // The later start gets the same reduced environment, so it works out the same fallback folder
    // and finds the first instance's socket in it.
    EXPECT_EQ(runWith(env, {"sonavra://stop"}, &err), 0) << err.toStdString();
    EXPECT_EQ(primary.state(), QProcess::Running);
}

TEST_F(ProgramFixture, RefusesARuntimeFolderOthersCanReach)
{
    const QProcessEnvironment env = withoutSessionRuntime(environment());
    const QString fallback = dirs.tempPath() + QStringLiteral("/sonavra-%1").arg(::geteuid());
    struct Case
    {
        const char *name;
        // The second case keeps the mode at 0700, so the owner alone can be the reason for that
        // refusal.
        mode_t mode;
        bool otherOwner;
    };
    const Case cases[] = {{"open to everyone", 0777, false}, {"another user's", 0700, true}};
    for (const Case &c : cases) {
        if (c.otherOwner && ::geteuid() != 0)
            continue; // only root can hand a folder to another user
        // The folder of the previous case has to go first, because mkdir fails on a path that
        // exists.
        QDir(fallback).removeRecursively();
        ASSERT_EQ(::mkdir(QFile::encodeName(fallback).constData(), 0700), 0);
        // mkdir's mode is cut by the umask: 0777 under 022 would come out as 0755. chmod sets the
        // exact bits the case asks for.
        ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
        }
        QString err;
        // With no arguments this is an ordinary first start. If the folder were accepted, the
        // program would stay up until the timeout and give -1 instead of 1.
        EXPECT_EQ(runWith(env, {}, &err), 1) << c.name;
        EXPECT_TRUE(err.contains("is not a private folder of this user")) << c.name << ": " << err.toStdString();
        EXPECT_TRUE(err.contains(fallback)) << c.name;
    }
}

TEST_F(ProgramFixture, RefusesAnInstanceSocketOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a listener as another user";
    // Another user listens on a socket that ends up where the instance's socket belongs, and
    // holds the instance lock: the later start must not take its answer.
    const QString socket = sonavra::SingleInstance::socketPathFor(dirs.container(), runtime());
    // Somewhere the other user can reach: the test's own folders are closed to it.
    QTemporaryDir foreignRoot(QStringLiteral("/tmp/sonavra-foreign-XXXXXX"));
    ASSERT_TRUE(foreignRoot.isValid());
    const QString foreignFolder = foreignRoot.path();
    ::chmod(QFile::encodeName(foreignFolder).constData(), 0755);
    // Mode 0755 lets just the owner create entries, so the folder must belong to the other user
    // before the script can bind its socket there.
    ASSERT_EQ(::chown(QFile::encodeName(foreignFolder).constData(), 65534, 65534), 0);
    QProcess foreign;
    // The script drops its group before its user, since it could no longer change the group
    // afterwards. It prints "ready" after listen, so the first output means that connections are
    // possible.
    foreign.start("/usr/bin/python3", {"-c", R"(
import os, socket, sys
os.setgid(65534); os.setuid(65534)
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(1)
print('ready', flush=True)
c, _ = s.accept(); c.recv(65536); c.sendall(b'{"ok":true,"text":"forged"}\n'); c.close()
)",
                                       foreignFolder + "/s"});
    ASSERT_TRUE(foreign.waitForReadyRead(10000)) << foreign.readAllStandardError().toStdString();
    // A rename keeps the socket's owner and its listener: a client connecting at the new path
    // still reaches the script. Both paths must be on one file system, otherwise rename fails and
    // the test stops here.
    ASSERT_EQ(::rename(QFile::encodeName(foreignFolder + "/s").constData(), QFile::encodeName(socket).constData()), 0);
    const int lock = ::open(QFile::encodeName(socket + ".lock").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    // The lock belongs to this open descriptor and lasts until it is closed below, so the later
    // start finds an instance apparently running.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    const Run intent = run({"--intent", "toggle-recording"});
    EXPECT_EQ(intent.code, 1);
    EXPECT_TRUE(intent.err.contains("belongs to another user")) << intent.err.toStdString();
    EXPECT_FALSE(intent.out.contains("forged"));
    ::close(lock);
    // A refused start need not have connected, so the script may still be waiting in accept and
    // has to be ended from here.
    foreign.kill();
    foreign.waitForFinished();
}

TEST_F(ProgramFixture, SharedFileNamesSurviveTheCommandLineAndRefusalsSayWhy)
{
    startPrimary();
    // A file outside the container is refused, and the refusal names the very path: nothing cut
    // at "&", no "%41" decoded to "A", spaces intact.
    const QString odd = dirs.path() + "/memo & notes 100%41 + more.wav";
    QFile file(odd);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    // Slashes stay as they are, everything else special is escaped: "&" becomes "%26", "+" becomes
    // "%2B", and "%41" becomes "%2541", which decodes once to "%41" and not to "A".
    const QString recipe = "sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(odd, "/"));
    // The same file goes in as a plain argument and as an encoded link; both must arrive as the
    // identical path.
    for (const QStringList &arguments : {QStringList{"--transcribe-file", odd}, QStringList{recipe}}) {
        const Run share = run(arguments);
        EXPECT_EQ(share.code, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(share.err.contains("Not a shared copy")) << share.err.toStdString();
        EXPECT_TRUE(share.err.contains(odd)) << share.err.toStdString();
    }
    EXPECT_TRUE(QFile::exists(odd));

    // This path lies inside the container, so the answer is about the missing file and not about
    // where it is.
    const Run missing = run({"--transcribe-file", dirs.container() + "/shared_audio_none.wav"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("No such file")) << missing.err.toStdString();
    const Run unknown = run({"sonavra://dance"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains("Unknown action")) << unknown.err.toStdString();
    // The link is 19 characters plus 102400, below the 128 KiB Linux allows for one argument, so
    // it reaches the program and the refusal is its own.
    const Run huge = run({"sonavra://record?x=" + QString(100 * 1024, QChar('a'))});
    EXPECT_EQ(huge.code, 2);
    EXPECT_TRUE(huge.err.contains("longer than")) << huge.err.toStdString();
}

TEST_F(ProgramFixture, EverythingItKeepsIsTheUsersAlone)
{
    // A file left open to others by an earlier version, and a loose umask at start.
    const QString old = dataRoot() + "/documents/recordings/OLD/meta.json";
    QDir().mkpath(QFileInfo(old).path());
    QFile loose(old);
    ASSERT_TRUE(loose.open(QIODevice::WriteOnly));
    loose.write("{}");
    loose.close();
    // The mode is set to 0644 explicitly, whatever umask the test runs under, so the 0600 expected
    // below must come from the program.
    ASSERT_TRUE(QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // A child process inherits the umask. Under 022 new files would default to 0644 and folders to
    // 0755, so the private modes below cannot come from the surroundings. The old mask returns
    // right after the start.
    const mode_t previous = ::umask(022);
    startPrimary();
    ::umask(previous);
    const QString database = dataRoot() + "/support/database/sonavra.sqlite";
    // The database may appear some time after the start, and its mode can be read once it exists.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(database); }, 30000));
    const Run stop = run({"sonavra://stop"});
    EXPECT_EQ(stop.code, 0) << stop.err.toStdString();
    EXPECT_EQ(sonavra::test::unixMode(old), 0600);
    EXPECT_EQ(sonavra::test::unixMode(QFileInfo(old).path()), 0700);
    EXPECT_EQ(sonavra::test::unixMode(database), 0600);
    EXPECT_EQ(sonavra::test::unixMode(dataRoot() + "/support/database"), 0700);
    EXPECT_EQ(sonavra::test::unixMode(dataRoot()), 0700);
}

TEST_F(ProgramFixture, AFirstStartFindsNothingToTightenAndSaysNothingAboutIt)
{
    // Nothing of the program's is on disk yet: there is nothing to make private, and it is done.
    ASSERT_FALSE(QFileInfo::exists(dataRoot()));
    startPrimary();
    const Run stop = run({"sonavra://stop"});
    EXPECT_EQ(stop.code, 0) << stop.err.toStdString();
    // The marker is expected even though there was nothing to tighten: an empty start counts as
    // done.
    EXPECT_TRUE(QFile::exists(dataRoot() + "/.files-private"));
    EXPECT_EQ(sonavra::test::unixMode(dataRoot()), 0700);
    EXPECT_FALSE(primaryLog().contains("Could not")) << primaryLog().toStdString();
}

TEST_F(ProgramFixture, AnOrganisationThatBansCloudModelsRefusesACloudTake)
{
    // The policy as the organisation's sign-in stores it, in the program's own Vault service.
    const sonavra::keychain::SecretStore vault(QString::fromLatin1(sonavra::Vault::kService));
    sonavra::OrganizationVaultData policy;
    policy.cloudModelsEnabled = false;
    // The policy must be in the vault before the program starts, and the test stops if it could
    // not be stored, since the take would then not be refused for this reason.
    ASSERT_TRUE(vault.store("organization", sonavra::Vault::encode(policy.toJson()), "Sonavra: organization").ok());
    startPrimary();
    // The default mode hears through a cloud voice model.
    const Run intent = run({"--intent", "toggle-recording"});
    // The entry is removed as soon as the answer is in, ahead of the checks, so it is gone
    // whatever they find.
    vault.remove("organization");
    EXPECT_EQ(intent.code, 1);
    EXPECT_TRUE(intent.err.contains("Cloud models are disabled by your organization")) << intent.err.toStdString();
}
