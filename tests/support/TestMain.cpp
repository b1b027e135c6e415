#include "support/RunFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets a QApplication, so Qt event loops, coroutines and offscreen QML all
// work. Tests never need a display: offscreen unless the environment asks for another platform.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Every test program is a test run: the app keeps its test keychain items apart and
    // schedules no background work.
    if (!qEnvironmentVariableIsSet("SONAVRA_RUNNING_TESTS"))
        qputenv("SONAVRA_RUNNING_TESTS", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the application: every temporary path of the run is taken inside this folder.
    const sonavra::test::RunFolder runFolder;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
