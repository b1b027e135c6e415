// Onboarding finished in the program's window, then a fresh start of the program: it opens on
// the home screen with the modes chosen on the way.
#include "support/app/ProgramRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using OnboardingRestart = sonavra::test::ProgramRig;

} // namespace

TEST_F(OnboardingRestart, AFinishedOnboardingStartsAtHomeWithTheChosenModes)
{
    // Each call starts the driver as a new process, so a later step sees only what an earlier run
    // left outside its own memory. The checks are EXPECT because ASSERT cannot be used in a lambda
    // that returns a value.
    const auto drive = [&](const char *action) {
        QProcess driver;
        driver.setProcessEnvironment(environment());
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(ONBOARDING_DRIVER, {QString::fromLatin1(action)});
        EXPECT_TRUE(driver.waitForFinished(90000)) << action;
        EXPECT_EQ(driver.exitCode(), 0) << action;
        // Output that is not a JSON object gives an empty one here, and the screen comparisons
        // below then fail on an empty string.
        return QJsonDocument::fromJson(driver.readAllStandardOutput()).object();
    };

    const QJsonObject first = drive("inspect");
    EXPECT_EQ(first.value("screen").toString(), "Onboarding") << "a first start shows onboarding";

    // Its output is dropped; only the finish and exit code checks inside drive apply.
    drive("walk");

    const QJsonObject restarted = drive("inspect");
    EXPECT_EQ(restarted.value("screen").toString(), "Home");
    EXPECT_TRUE(restarted.value("completed").toBool());
    QStringList modes;
    for (const QJsonValue &name : restarted.value("modes").toArray())
        modes << name.toString();
    // The list comparison is exact, so an extra mode or another order fails too.
    EXPECT_EQ(modes, QStringList({"Message", "Note"})) << "the voice mode went, as it was not chosen";
    EXPECT_EQ(restarted.value("activeMode").toString(), "Note");
}
