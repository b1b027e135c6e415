// Media players on a private session bus of the test's own: fake MPRIS players that record
// what they are asked, served from a thread of their own so that the blocking calls of the
// layer get their answers.
#include "platform/media/MediaPlayers.h"
#include "platform/media/OtherAudio.h"

#include "support/TempDir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::media;
using namespace sonavra::test;

namespace {

// The player side of MPRIS, as far as playing and pausing goes.
class FakePlayer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
public:
    explicit FakePlayer(QString status) : m_status(std::move(status)) {}

    // The object lives in the serving thread while the test's thread reads and changes it
    // directly, hence the lock in every accessor.
    QString playbackStatus() const
    {
        QMutexLocker lock(&m_mutex);
        return m_status;
    }
    // Stands for the user's own hand on the player: it changes the status without adding to the
    // recorded calls.
    void setStatus(const QString &status)
    {
        QMutexLocker lock(&m_mutex);
        m_status = status;
    }
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    // The slot names are the D-Bus method names, since the object is exported with its slots;
    // renaming one would make the call unknown to the bus.
    void Pause() { record("Pause", "Paused"); }
    void Play() { record("Play", "Playing"); }

private:
    // Call and status change under one lock, so a reader never sees a recorded "Pause" with the
    // status still "Playing".
    void record(const QString &call, const QString &status)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
        m_status = status;
    }

    // Mutable because the const getters lock it too.
    mutable QMutex m_mutex;
    QString m_status;
    QStringList m_calls;
};

class MediaPlayersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without forking, the daemon stays the direct child of this QProcess, so terminate()
        // reaches it. Its address is printed to standard output, where it is read below.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1",
                                     "--address=unix:path=" + dirs.path() + "/bus"});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        // One read may bring only part of the line, so this goes on until a whole line is there,
        // or until nothing comes for five seconds or the daemon ends.
        while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        // The thread runs a plain event loop, which can answer calls to the players while the
        // test's thread is blocked waiting for the reply.
        serving.start();
    }

    void TearDown() override
    {
        // The order matters: connections go first so that no further call is delivered, then the
        // thread ends, and only then are the players that lived in it deleted. The bus goes last.
        for (const QString &name : connections)
            QDBusConnection::disconnectFromBus(name);
        serving.quit();
        serving.wait();
        qDeleteAll(players);
        daemon.terminate();
        daemon.waitForFinished(5000);
    }

    // A player under org.mpris.MediaPlayer2.<name>, on a connection of its own.
    FakePlayer *addPlayer(const QString &name, const QString &status)
    {
        // Created without a parent, because an object with a parent cannot be moved to another
        // thread.
        auto *player = new FakePlayer(status);
        // Moved before it is registered, so that no call is handled in the test's thread.
        player->moveToThread(&serving);
        players << player;
        // The object path is the same for every player; a connection for each one keeps them from
        // colliding on it.
        QDBusConnection bus = connect("player-" + name);
        EXPECT_TRUE(bus.registerObject(MediaPlayers::kPath, player,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        // The name is taken after the object is in place, so whoever finds the name also finds a
        // player behind it.
        EXPECT_TRUE(bus.registerService(MediaPlayers::kNamePrefix + name));
        return player;
    }

    // Notes the name for TearDown. Names identify connections within the process: asking again for
    // one already open returns that same connection.
    QDBusConnection connect(const QString &name)
    {
        connections << name;
        return QDBusConnection::connectToBus(address, name);
    }

    // Uses one fixed connection name, so a test that calls this repeatedly shares a single client
    // connection.
    std::shared_ptr<MediaPlayers> players_() { return std::make_shared<MediaPlayers>(connect("sonavra")); }

    // Declared before the daemon and so destroyed after it, as the bus socket lies in this folder.
    IsolatedDirs dirs;
    QProcess daemon;
    QString address;
    QThread serving;
    QList<FakePlayer *> players;
    QStringList connections;
};

} // namespace

TEST_F(MediaPlayersTest, PausesThePlayingPlayerForTheTakeAndPlaysItAfterward)
{
    FakePlayer *music = addPlayer("music", "Playing");
    FakePlayer *podcast = addPlayer("podcast", "Paused");
    FakePlayer *radio = addPlayer("radio", "Stopped");
    // There is no stream side here, so only the players can be affected.
    OtherAudio otherAudio(players_(), nullptr, {});

    otherAudio.begin(OtherAudioTreatment::pause);
    EXPECT_EQ(music->calls(), QStringList{"Pause"});
    EXPECT_EQ(otherAudio.pausedPlayers(), QStringList{"org.mpris.MediaPlayer2.music"});

    otherAudio.end();
    EXPECT_EQ(music->calls(), (QStringList{"Pause", "Play"}));
    EXPECT_TRUE(podcast->calls().isEmpty()) << "one that was already paused is not resumed";
    EXPECT_TRUE(radio->calls().isEmpty());
}

TEST_F(MediaPlayersTest, APlayerTheUserTouchedDuringTheTakeIsLeftAsItIs)
{
    // In both cases the player is no longer "Paused" when the take ends, so no "Play" may follow
    // the one "Pause".
    struct Case
    {
        const char *statusDuringTake;
        QStringList calls;
    };
    const Case cases[] = {
        {"Stopped", {"Pause"}},
        {"Playing", {"Pause"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statusDuringTake);
        // A new name each round, because the players of earlier rounds stay on the bus. In round
        // two music0 is "Stopped", so begin has no reason to pause it.
        FakePlayer *music = addPlayer(QString("music%1").arg(n++), "Playing");
        OtherAudio otherAudio(players_(), nullptr, {});
        otherAudio.begin(OtherAudioTreatment::pause);
        music->setStatus(c.statusDuringTake);
        otherAudio.end();
        EXPECT_EQ(music->calls(), c.calls);
    }
}

TEST_F(MediaPlayersTest, KeepPlayingAndLowerVolumeLeaveThePlayersAlone)
{
    FakePlayer *music = addPlayer("music", "Playing");
    OtherAudio otherAudio(players_(), nullptr, {});
    for (OtherAudioTreatment treatment : {OtherAudioTreatment::keepPlaying, OtherAudioTreatment::lower}) {
        otherAudio.begin(treatment);
        otherAudio.end();
    }
    EXPECT_TRUE(music->calls().isEmpty());
}

TEST_F(MediaPlayersTest, ASecondBeginOfTheSameTreatmentPausesNothingMore)
{
    FakePlayer *music = addPlayer("music", "Playing");
    OtherAudio otherAudio(players_(), nullptr, {});
    otherAudio.begin(OtherAudioTreatment::pause);
    music->setStatus("Playing"); // the user starts it again mid-take
    otherAudio.begin(OtherAudioTreatment::pause);
    // The player was "Playing" at the second begin, so treating that call as a new take would have
    // recorded a second "Pause".
    EXPECT_EQ(music->calls(), QStringList{"Pause"});
}

#include "MediaPlayers_test.moc"
