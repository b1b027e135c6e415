#pragma once

#include "shell/bridge/PortalRecords.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace sonavra {
struct Mode;
struct Settings;
} // namespace sonavra

namespace sonavra::test {

// The sonavra-ios program in a fresh container and data folder: the running instance and the
// later starts that hand it their requests.
class ProgramRig : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The program under test: the build's, or the one in SONAVRA_PROGRAM_DIR (an installed bin
    // folder) when that is set.
    static QString installedOr(const char *name, const QString &built);
    static QString appProgram() { return installedOr("sonavra-ios", QStringLiteral(SONAVRA_APP)); }

    QString runtime() const { return dirs.path() + "/run"; }
    QString dataRoot() const { return dirs.path() + "/data/sonavra"; } // the program's own data folder
    QProcessEnvironment environment() const;

    // The program's own files, written where it reads them at start-up.
    void writeMode(const Mode &mode) const;
    void writeSettings(const Settings &settings) const;

    // The state the program shares with the keyboard, read as the keyboard reads it.
    QString sharedStateFile() const { return dirs.container() + "/appState.json"; }
    PortalState sharedState() const;
    // A path in the container named as the share extension names the copies it hands over.
    QString sharedCopyName(const QString &name) const;

    // Starts the running instance and waits until it listens.
    void startPrimary();

    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    Run run(const QStringList &arguments, int timeoutMs = 30000);

    // What the running instance has logged so far (its stderr, also kept in a file).
    QString primaryLog() const;

    IsolatedDirs dirs;
    QProcess primary;
};

} // namespace sonavra::test
