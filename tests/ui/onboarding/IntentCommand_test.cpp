// The shortcut's command names the program so that a key bound to it starts this program: by
// its bare name where the search path finds the very command that started it, else by its path.
#include "ui/onboarding/IntentCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Creates the folder with its parents and puts an executable script in it; "/x/bin" gives
// "/x/bin/sonavra-ios". The execute permission is needed for the file to count as a command on a
// search path.
QString makeCommand(const QString &folder)
{
    QDir().mkpath(folder);
    QFile file(folder + "/sonavra-ios");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return file.fileName();
}

// Keeps both variables as they were at construction and puts them back at the end of the scope. An
// empty command counts as unset, since qgetenv returns the same for both.
struct Environment
{
    Environment() : path(qgetenv("PATH")), command(qgetenv(IntentCommand::kCommandVariable)) {}
    ~Environment()
    {
        qputenv("PATH", path);
        if (command.isEmpty())
            qunsetenv(IntentCommand::kCommandVariable);
        else
            qputenv(IntentCommand::kCommandVariable, command);
    }
    QByteArray path;
    QByteArray command;
};

} // namespace

TEST(IntentCommand, NamesTheProgramSoThatTheShortcutFindsIt)
{
    QTemporaryDir dir;
    const QString onPath = makeCommand(dir.path() + "/bin");
    const QString elsewhere = makeCommand(dir.path() + "/opt/sonavra/bin");
    const QString spaced = makeCommand(dir.path() + "/My Apps/bin");
    struct Case
    {
        const char *name;
        QString started; // empty: started otherwise (a test, a debugger)
        QString expected;
    };
    // Only the first folder is on the search path set below, so the second and third rows must
    // give full paths, the one with a blank in double quotes. A missing command falls back to the
    // bare name.
    const Case cases[] = {
        {"the command on the search path", onPath, "sonavra-ios --intent toggle-recording"},
        {"an install beside the search path", elsewhere, elsewhere + " --intent toggle-recording"},
        {"a path with a blank", spaced, '"' + spaced + "\" --intent toggle-recording"},
        {"started without the command", QString(), "sonavra-ios --intent toggle-recording"},
        {"a command that is gone", dir.path() + "/gone/sonavra-ios", "sonavra-ios --intent toggle-recording"},
    };
    // Has to come before the first change to the variables. Being declared after the folder, it is
    // destroyed first, so the old PATH is back before the folder goes.
    const Environment restore;
    qputenv("PATH", (dir.path() + "/bin:/usr/bin:/bin").toLocal8Bit());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.started.isEmpty())
            qunsetenv(IntentCommand::kCommandVariable);
        else
            qputenv(IntentCommand::kCommandVariable, c.started.toLocal8Bit());
        EXPECT_EQ(IntentCommand::toggleRecording(), c.expected);
    }
}
