// The shortcut command names the installed command by its absolute path, found from where the
// program itself lies, in real folders laid out as a build tree and as an installed prefix.
#include "ui/onboarding/ToggleCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Each case builds a throwaway folder tree, puts a stub script in it where the case names one, and
// compares the command derived from the program's folder with the expected text. makeProgram sets
// the owner's execute bit only when asked, so one helper serves both the usable command and the
// one that must be passed over. Its ASSERT_TRUE returns from the helper alone: a failed open is
// recorded, but the calling test goes on.
void makeProgram(const QString &path, bool executable = true)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace

TEST(ToggleCommand, NamesTheInstalledCommandByItsAbsolutePath)
{
    struct Case { const char *name; const char *command; bool executable; const char *programFolder; const char *expected; };
    const Case cases[] = {
        {"installed prefix", "opt/sonavra/bin/sonavra-ios", true, "opt/sonavra/libexec/sonavra",
         "%1/opt/sonavra/bin/sonavra-ios --intent toggle-recording"},
        {"build tree", "build/app/sonavra-ios", true, "build/app", "%1/build/app/sonavra-ios --intent toggle-recording"},
        {"a folder with a space", "my apps/bin/sonavra-ios", true, "my apps/libexec/sonavra",
         "'%1/my apps/bin/sonavra-ios' --intent toggle-recording"},
        {"not executable", "odd/bin/sonavra-ios", false, "odd/libexec/sonavra", "sonavra-ios --intent toggle-recording"},
        {"nothing beside", nullptr, true, "lonely/libexec/sonavra", "sonavra-ios --intent toggle-recording"},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        // The temporary folder may be reached through a symbolic link. Resolving it first gives
        // the input and the expected text the same spelling of the path.
        const QString base = QDir(root.path()).canonicalPath();
        if (c.command)
            makeProgram(base + '/' + c.command, c.executable);
        // The program's folder is made in every case, so "nothing beside" differs from the
        // installed prefix by its absent command and not by an absent folder.
        QDir().mkpath(base + '/' + c.programFolder);
        EXPECT_EQ(ToggleCommand::commandFor(base + '/' + c.programFolder), QString::fromLatin1(c.expected).arg(base)) << c.name;
    }
    EXPECT_EQ(ToggleCommand::commandFor(QString()), "sonavra-ios --intent toggle-recording");
}
