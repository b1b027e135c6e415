/*
 * Runs notifications between processes through sockets in a channel folder that depends on the
 * container. A DarwinNotifier posts kinds under a host prefix and hands the ones it observes to
 * its event streams, while Peer plays the other process. Observers must be ready before anything
 * is posted, since later streams are not given earlier events. Many tests prove that something was
 * not delivered by posting a deliverable event after it and checking that this one comes out
 * first.
 */
#include "shell/bridge/DarwinNotifier.h"

#include "support/bridge/Peer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace sonavra;
using sonavra::test::Peer;

namespace {

const QString host = QStringLiteral("org.example.dictation");

// Both containers share one runtime folder, so whatever separates their channels has to come from
// the container path.
class BridgeNotify : public ::testing::Test
{
protected:
    BridgeNotify()
    {
        runtime = test::makeRuntimeFolder(dirs.path());
        containerA = dirs.path() + "/a";
        containerB = dirs.path() + "/b";
        QDir().mkpath(containerA);
        QDir().mkpath(containerB);
    }

    // Puts the arguments in the order the peer expects: command, container, runtime folder, host
    // prefix, then what is special to the command. Passing another peerHost makes the peer speak
    // under a foreign prefix.
    QStringList peerArgs(const QString &command, const QString &container, const QStringList &rest,
                         const QString &peerHost = host) const
    {
        return QStringList{command, container, runtime, peerHost} + rest;
    }

    // Waits until the stream holds an event and takes it (a guard of 30 s against a lost one).
    static std::optional<DarwinNotification> nextEvent(DarwinEventStream &stream)
    {
        (void)QTest::qWaitFor([&] { return !stream.isEmpty(); }, 30000);
        // The result of the wait is ignored because an empty stream gives an empty optional here,
        // which then fails the caller's comparison.
        return stream.take();
    }

    test::IsolatedDirs dirs;
    QString runtime, containerA, containerB;
};

TEST(DarwinNotificationNames, RawValuesAndFullNames)
{
    ASSERT_EQ(allDarwinNotifications().size(), 13);
    // Both conversions must be reversible for each kind, with and without the host prefix.
    for (DarwinNotification kind : allDarwinNotifications()) {
        EXPECT_EQ(darwinNotificationFromRawValue(rawValue(kind)), kind);
        EXPECT_EQ(darwinNotificationFromName(darwinNotificationName(kind, host), host), kind);
    }
    EXPECT_EQ(darwinNotificationName(DarwinNotification::toggleRecording, host), host + ".toggleRecording");
    EXPECT_EQ(rawValue(DarwinNotification::pasteInsertFailed), "pasteInsertFailed");

    struct Case
    {
        QString name;
    };
    // Near misses: a foreign prefix, an unknown kind, a missing dot, the wrong letter case, no
    // prefix and an empty name. Matching is exact.
    for (const Case &c : {Case{"other.host.toggleRecording"}, Case{host + ".bogus"}, Case{host + "toggleRecording"},
                          Case{host + ".TOGGLERECORDING"}, Case{"toggleRecording"}, Case{""}})
        EXPECT_FALSE(darwinNotificationFromName(c.name, host)) << c.name.toStdString();
}

TEST(DarwinNotificationNames, EachSideObservesWhatTheOtherPosts)
{
    const auto app = DarwinNotifier::appObservedKinds();
    const auto keyboard = DarwinNotifier::keyboardObservedKinds();
    EXPECT_EQ(app.size(), 5);
    EXPECT_EQ(keyboard.size(), 8);
    // The two sets share no kind and together cover all of them, 5 + 8 = 13, so neither side
    // observes a kind meant for the other.
    EXPECT_FALSE(app.intersects(keyboard));
    EXPECT_EQ((app | keyboard).size(), 13);
    EXPECT_TRUE(app.contains(DarwinNotification::pasteInsertFailed));
}

TEST_F(BridgeNotify, PostReachesAnotherProcessObservingIt)
{
    Peer app(peerArgs("observe", containerA, {"ping", "portalUpdateFromKeyboard", "toggleRecording", "cancel"}));
    // The peer prints this once it is observing. A post made earlier could find no socket to go
    // to.
    ASSERT_EQ(app.nextLine(), "ready");

    DarwinNotifier keyboard(DarwinNotifier::keyboardObservedKinds(), host, containerA, runtime);
    auto pongs = keyboard.events();
    keyboard.post(DarwinNotification::toggleRecording);
    EXPECT_EQ(app.nextLine(), "toggleRecording");

    // Kinds the peer does not observe never reach it; the ping is answered with a pong.
    keyboard.post(DarwinNotification::pong);
    // Posted after the pong, so reading "ping" as the next line shows that the pong was not passed
    // on to the peer.
    keyboard.post(DarwinNotification::ping);
    EXPECT_EQ(app.nextLine(), "ping");
    EXPECT_EQ(nextEvent(*pongs), DarwinNotification::pong);
    EXPECT_EQ(app.finish(), 0);
}

TEST_F(BridgeNotify, EveryLiveStreamReceivesLaterEventsOnly)
{
    DarwinNotifier app(DarwinNotifier::appObservedKinds(), host, containerA, runtime);
    auto first = app.events();
    auto second = app.events();
    ASSERT_EQ(Peer::run(peerArgs("post", containerA, {"toggleRecording"})), 0);
    EXPECT_EQ(nextEvent(*first), DarwinNotification::toggleRecording);
    EXPECT_EQ(nextEvent(*second), DarwinNotification::toggleRecording);

    // A stream made now is not given the earlier event; an ended stream gets nothing more.
    auto late = app.events();
    // Destroying the stream is what ends it. The notifier must then skip it when the next event
    // arrives.
    second.reset();
    ASSERT_EQ(Peer::run(peerArgs("post", containerA, {"cancel"})), 0);
    EXPECT_EQ(nextEvent(*late), DarwinNotification::cancel);
    EXPECT_EQ(nextEvent(*first), DarwinNotification::cancel);
    // The cancel was the first and only event in this stream, so the earlier toggleRecording was
    // not replayed.
    EXPECT_TRUE(late->isEmpty());
}

TEST_F(BridgeNotify, NextAwaitsTheFollowingEvent)
{
    DarwinNotifier app(DarwinNotifier::appObservedKinds(), host, containerA, runtime);
    auto stream = app.events();
    std::optional<DarwinNotification> got;
    // Arguments, not captures: the coroutine outlives the lambda object.
    auto wait = [](DarwinEventStream *events, std::optional<DarwinNotification> *out) -> QCoro::Task<void> {
        *out = co_await events->next();
    };
    // A QCoro task starts running at once, so it is already suspended in next() when the event is
    // posted below.
    auto waiting = wait(stream.get(), &got);
    // With no observed kinds this notifier serves only to post.
    DarwinNotifier keyboard({}, host, containerA, runtime);
    keyboard.post(DarwinNotification::cancel);
    (void)QTest::qWaitFor([&] { return got.has_value(); }, 30000);
    EXPECT_EQ(got, DarwinNotification::cancel);
}

TEST_F(BridgeNotify, ABurstLargerThanTheSocketQueueArrivesWhole)
{
    DarwinNotifier app(DarwinNotifier::appObservedKinds(), host, containerA, runtime);
    auto stream = app.events();
    constexpr int burst = 500;
    ASSERT_EQ(Peer::run(peerArgs("post", containerA, {"cancel", QString::number(burst)})), 0);
    int received = 0;
    // Stops at the first wait that yields nothing, so a lost event shows up as a lower count after
    // the 30 s guard instead of hanging the test.
    while (received < burst && nextEvent(*stream))
        ++received;
    EXPECT_EQ(received, burst);
}

TEST_F(BridgeNotify, NotDeliveredAcrossContainers)
{
    Peer other(peerArgs("observe", containerB, {"toggleRecording", "cancel"}));
    ASSERT_EQ(other.nextLine(), "ready");
    DarwinNotifier inA({}, host, containerA, runtime);
    DarwinNotifier inB({}, host, containerB, runtime);
    EXPECT_NE(inA.center().channelFolder(), inB.center().channelFolder());
    // Posted before the event in the peer's own container. If it crossed over, the peer would
    // print toggleRecording first.
    inA.post(DarwinNotification::toggleRecording);
    inB.post(DarwinNotification::cancel);
    EXPECT_EQ(other.nextLine(), "cancel");
}

TEST_F(BridgeNotify, OtherHostPrefixAndUnknownNamesProduceNoEvent)
{
    DarwinNotifier app(DarwinNotifier::appObservedKinds(), host, containerA, runtime);
    auto stream = app.events();
    ASSERT_EQ(Peer::run(peerArgs("post", containerA, {"toggleRecording"}, "org.example.other")), 0);
    platform::NotifyCenter raw(containerA, runtime);
    // Goes through the center directly, because DarwinNotifier posts kinds and so cannot send an
    // unknown name.
    raw.post((host + ".bogus").toUtf8());
    raw.post((host + ".cancel").toUtf8());
    EXPECT_EQ(nextEvent(*stream), DarwinNotification::cancel);
    EXPECT_TRUE(stream->isEmpty());
}

TEST_F(BridgeNotify, MessagesFromAnotherUserAreDropped)
{
    // Only root can take on another user's identity for sending, so the test is skipped for
    // ordinary users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "sending as another user needs root";
    DarwinNotifier app(DarwinNotifier::appObservedKinds(), host, containerA, runtime);
    auto stream = app.events();
    // The message is sent into the right folder under a valid name, so the sender's identity is
    // the only thing left to refuse it for.
    ASSERT_EQ(Peer::run({"spoof", app.center().channelFolder(), "65534", host + ".toggleRecording"}), 0);
    ASSERT_EQ(Peer::run(peerArgs("post", containerA, {"cancel"})), 0);
    EXPECT_EQ(nextEvent(*stream), DarwinNotification::cancel);
    EXPECT_TRUE(stream->isEmpty());
    // The foreign message was received and counted as rejected, while the cancel from the same
    // user was not.
    EXPECT_EQ(app.center().rejectedCount(), 1u);
}

TEST_F(BridgeNotify, ChannelFolderIsPrivateAndStaleSocketsGo)
{
    Peer gone(peerArgs("observe", containerA, {"cancel"}));
    ASSERT_EQ(gone.nextLine(), "ready");
    DarwinNotifier app(DarwinNotifier::appObservedKinds(), host, containerA, runtime);
    const QString folder = app.center().channelFolder();
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // Only the owner may enter the folder, which keeps other users away from the sockets inside.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // QDir lists sockets only under the System filter. There are two, the peer's and the
    // notifier's own.
    EXPECT_EQ(QDir(folder).entryList({"*.sock"}, QDir::System).size(), 2);

    gone.kill(); // its socket stays behind until a post finds nobody bound to it
    app.post(DarwinNotification::modelRecompiled);
    // The post itself cleans up: it removes the dead peer's socket and leaves the notifier's own.
    EXPECT_EQ(QDir(folder).entryList({"*.sock"}, QDir::System),
              QStringList{QFileInfo(app.center().socketPath()).fileName()});
}

TEST_F(BridgeNotify, OpenOrOverlongFoldersAreRefused)
{
    platform::NotifyCenter center(containerA, runtime);
    // The folder is created beforehand with mode 0755, so observe meets an existing folder that
    // others can enter and must refuse it rather than use it.
    QDir().mkpath(center.channelFolder());
    ::chmod(QFile::encodeName(center.channelFolder()).constData(), 0755);
    try {
        center.observe({"x"}, {});
        FAIL() << "observed through a folder others can enter";
    } catch (const platform::NotifyError &error) {
        EXPECT_EQ(error.code(), platform::NotifyErrorCode::runtimeFolderUnsafe);
    }
    // The same folder makes the center throw, but the notifier is still constructed and reports
    // the failure through isObserving().
    DarwinNotifier refused(DarwinNotifier::appObservedKinds(), host, containerA, runtime);
    EXPECT_FALSE(refused.isObserving());

    // The address of a Unix socket has a small fixed size, 108 bytes on Linux, and a folder name
    // of 90 characters uses up most of it. The mode is 0700 here, so permissions are not the
    // reason for the refusal.
    const QString deep = runtime + "/" + QString(90, 'd');
    QDir().mkpath(deep);
    ::chmod(QFile::encodeName(deep).constData(), 0700);
    platform::NotifyCenter tooLong(containerA, deep);
    try {
        tooLong.observe({"x"}, {});
        FAIL() << "bound a socket path longer than sun_path";
    } catch (const platform::NotifyError &error) {
        EXPECT_EQ(error.code(), platform::NotifyErrorCode::socketPathTooLong);
    }
}

} // namespace
