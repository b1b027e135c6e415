/*
 * Feeds a HostDetection with sessions and client names and checks which host it answers. The
 * fixture keeps each answer in order and counts the calls of the second callback, so a test can
 * also see that nothing was reported. A session is opened by an id; the client names that arrive
 * while it is open decide its host.
 */
#include "vadezav_evidiroz/HostDetection.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace keyboard {
namespace {

class HostDetectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        detection.install([this](const std::optional<QString> &host) { answers.append(host); }, [this] { ++reports; },
                          true);
    }
    void event(const QString &host)
    {
        // Pending events are processed before returning, so an answer delivered through the event
        // loop is already in `answers` when the caller checks it.
        detection.clientChanged(host);
        QCoreApplication::processEvents();
    }

    HostDetection detection;
    QList<std::optional<QString>> answers;
    int reports = 0;
};

TEST_F(HostDetectionTest, AShownKeyboardReportsItsHostOnceAndKeepsItAcrossAHide)
{
    detection.beginSession("A");
    EXPECT_EQ(answers, (QList<std::optional<QString>>{std::nullopt}));
    EXPECT_EQ(reports, 1) << "a new session asks for the client again";
    event("gedit");
    EXPECT_EQ(answers.last(), QStringLiteral("gedit"));
    detection.endSession("A");
    detection.beginSession("A");
    EXPECT_EQ(answers.size(), 2) << "the same keyboard shown again reports nothing new";
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(detection.sessionHost(), QStringLiteral("gedit"));
}

TEST_F(HostDetectionTest, TwoHostsInOneSessionGiveNoneUntilTheNextSession)
{
    detection.beginSession("A");
    event("gedit");
    event("kwrite");
    EXPECT_EQ(answers.last(), std::nullopt);
    // Naming the first host again does not bring it back: after two different names the session
    // stays at none until another one begins.
    event("gedit");
    EXPECT_EQ(answers.last(), std::nullopt);
    detection.beginSession("B");
    event("kwrite");
    EXPECT_EQ(answers.last(), QStringLiteral("kwrite"));
}

TEST_F(HostDetectionTest, EventsWhileHiddenAndTheAppsOwnProgramsAreIgnored)
{
    event("gedit");
    EXPECT_TRUE(answers.isEmpty());
    detection.beginSession("A");
    event("sonavra-ios");
    event("com.Corvane.sonavra-ios.keyboard");
    // The single entry comes from beginSession; neither the short nor the dotted name added an
    // answer.
    EXPECT_EQ(answers, (QList<std::optional<QString>>{std::nullopt}));
}

TEST(HostFromClient, GtkNamesItselfAndQtIsFoundByItsWindow)
{
    const auto window = [] { return std::optional<QString>(QStringLiteral("kate")); };
    EXPECT_EQ(HostDetection::hostFromClient("gtk3-im:gedit", window), QStringLiteral("gedit"));
    EXPECT_EQ(HostDetection::hostFromClient("QIBusInputContext", window), QStringLiteral("kate"));
    EXPECT_EQ(HostDetection::hostFromClient("QIBusInputContext", {}), std::nullopt);
}

} // namespace
} // namespace keyboard
