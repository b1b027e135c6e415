#pragma once

#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace sonavra::test {

// The sonavra-ios program in a fresh container and data folder: the running instance and the
// later starts that hand it their requests.
class ProgramRig : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString runtime() const { return dirs.path() + "/run"; }
    QString dataRoot() const { return dirs.path() + "/data/sonavra"; } // the program's own data folder
    QProcessEnvironment environment() const;

    // Starts the running instance and waits until it listens.
    void startPrimary();

    struct Run { int code; QString out; QString err; };
    Run run(const QStringList &arguments, int timeoutMs = 30000);

    // What the running instance has logged so far (its stderr, also kept in a file).
    QString primaryLog() const;

    IsolatedDirs dirs;
    QProcess primary;
};

} // namespace sonavra::test
