// The first start on a desktop whose keyring has no default collection: the program writes its
// starter modes without keys, so it stores nothing there and reports nothing as a crash.
#include "support/app/ProgramRig.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using FirstStart = sonavra::test::ProgramRig;

TEST_F(FirstStart, AKeyringWithoutACollectionIsNoFaultWhenThereIsNoKey)
{
    startPrimary();
    // The starter modes are written with the first start.
    const QString voiceMode = dataRoot() + "/documents/modes/voice.json";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(voiceMode); }, 30000));
    // A later start is answered once the first start's own work has run through the loop.
    const Run later = run({});
    EXPECT_EQ(later.code, 0) << later.err.toStdString();
    EXPECT_FALSE(primaryLog().contains("Failed to store the API key")) << primaryLog().toStdString();
    EXPECT_TRUE(QDir(dataRoot() + "/crash-reports").entryList(QDir::Files).isEmpty())
        << QDir(dataRoot() + "/crash-reports").entryList(QDir::Files).join(", ").toStdString();
}

} // namespace
