#pragma once

#include "support/history/HistoryTestSupport.h"

#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "support/TempDir.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace sonavra::test {

// A fresh database file and an empty recordings folder in a temporary directory, with the
// repository over both.
class RepositoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<DatabaseManager>(dbPath());
        QDir().mkpath(recordingsPath());
        repository = std::make_unique<RecordingRepository>(*manager, recordingsPath());
    }
    QString dbPath() const { return dirs.path() + "/sonavra.sqlite"; }
    QString recordingsPath() const { return dirs.path() + "/documents/recordings"; }
    // The sqlite3 program's answer on the same file.
    QString cli(const QString &sql) { return runSqliteCli(dbPath(), sql); }

    IsolatedDirs dirs;
    std::unique_ptr<DatabaseManager> manager;
    std::unique_ptr<RecordingRepository> repository;
};

} // namespace sonavra::test
