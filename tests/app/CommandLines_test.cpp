// Every program answers --help and --version at once, without a display and without starting
// anything else. SONAVRA_PROGRAM_DIR names an installed bin folder to check instead of the build.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Runs four executables as child processes and judges them by how they exit and what they print.
// Both tests get their paths from program(), which returns the path built in at compile time
// unless the environment variable is set and not empty; then it joins that folder and the
// program's name. The first test tries each program with three flags, the second gives only
// sonavra-share an option it does not know.
QString program(const char *name, const char *built)
{
    const QString installed = qEnvironmentVariable("SONAVRA_PROGRAM_DIR");
    return installed.isEmpty() ? QString::fromUtf8(built) : installed + "/" + QString::fromLatin1(name);
}

struct Program
{
    const char *name;
    QString path;
};

TEST(CommandLines, EveryProgramAnswersHelpAndVersionWithoutADisplay)
{
    const Program programs[] = {
        {"sonavra-ios", program("sonavra-ios", SONAVRA_APP)},
        {"sonavra-share", program("sonavra-share", SONAVRA_SHARE)},
        {"sonavra-activity", program("sonavra-activity", SONAVRA_ACTIVITY)},
        {"vadezav-evidiroz", program("vadezav-evidiroz", SONAVRA_KEYBOARD)},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A program that reached for a display here would fail to start.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    for (const Program &p : programs) {
        // A missing program ends the whole test here, so those after it in the table are not
        // tried.
        ASSERT_TRUE(QFileInfo(p.path).isExecutable()) << p.path.toStdString();
        struct Flag
        {
            const char *flag;
            QString says;
        };
        // Each flag is paired with the start its output must have, compared without regard to
        // case: "Usage: " passes too, and sonavra-share must begin with "sonavra-share ".
        const Flag flags[] = {{"--help", "usage: "}, {"-h", "usage: "}, {"--version", QString(p.name) + " "}};
        for (const Flag &f : flags) {
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(p.path, {f.flag});
            // Also false when the program could not be started, not only after 20 seconds.
            ASSERT_TRUE(process.waitForFinished(20000)) << p.name << " " << f.flag << " did not end";
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            // Checked beside the exit code, which means nothing after a crash.
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << p.name << " " << f.flag;
            EXPECT_EQ(process.exitCode(), 0)
                << p.name << " " << f.flag << ": " << process.readAllStandardError().toStdString();
            EXPECT_TRUE(out.startsWith(f.says, Qt::CaseInsensitive))
                << p.name << " " << f.flag << ": " << out.toStdString();
            if (QByteArray(f.flag) == "--version") {
                // Drops the name up to the first space: "sonavra-ios 1.2" leaves "1.2", which must
                // hold a dot.
                EXPECT_TRUE(out.trimmed().section(' ', 1).contains('.')) << p.name << ": " << out.toStdString();
            }
        }
    }
}

TEST(CommandLines, AShareOfAnUnknownOptionIsRefusedNotTakenForAFile)
{
    QProcess process;
    // No environment is set here, so the child inherits the test's own, display variables
    // included.
    process.start(program("sonavra-share", SONAVRA_SHARE), {"--verbose"});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("Unknown option: --verbose"));
}

} // namespace
