// The recording page's waveform player over a real audio file, played through the private
// PulseAudio server's null sink.
#include "support/state/StateFixture.h"
#include "support/history/RecordingFixtures.h"
#include "tests/support/screens/ScreenRig.h"

#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Plays one generated tone through the recording page and opens the page once for a recording
// whose folder holds no audio. Each test stores metadata and a folder under the fixture's
// recordings path, waits until HistoryManager lists the entry, then loads a RecordingView for its
// id. The results are read as properties of the page's playback object. Both waits come before the
// reads they guard, since the list and the player may fill in after the calls that start them.
Q_IMPORT_QML_PLUGIN(Sonavra_HistoryPlugin)

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// Runs sox to its end and passes on its exit code; a crash becomes -1, so comparing with 0 also
// catches a run that died without a code of its own.
int sox(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("sox"), args);
    p.waitForFinished(20000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(WaveformPlayer, PlaysTheRecordingAndDrawsItsPeaks)
{
    StateFixture fixture;
    ScreenRig rig;
    rig.addImport("Sonavra.State");
    rig.addImport("Sonavra.History");
    // Streams that name no sink go to the default one, so it is set before the page is loaded and
    // anything can play.
    QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"),
                                                qEnvironmentVariable("SONAVRA_PULSE_SINK", "sonavra_test_sink")});

    const RecordingMetadata stored = test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("a tone"));
    const QString folder = fixture.recordingsPath() + "/" + stored.folderName;
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two seconds at half of full scale at 44.1 kHz stereo: converted to 16 kHz mono for the bars.
    ASSERT_EQ(
        sox({"-n", "-r", "44100", "-c", "2", folder + "/output.wav", "synth", "2", "square", "220", "vol", "0.5"}), 0);
    fixture.historyManager().repository().save(stored);
    // The QML below looks the recording up by id while it loads, so the history must already list
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 1; }, 30000));

    // The id is pasted into a QML string literal; without braces it is only hex digits and
    // hyphens, which need no escaping and survive toLatin1.
    const QString id = stored.id.toString(QUuid::WithoutBraces);
    QQuickItem *root = rig.load("RecordingView { anchors.fill: parent; recording: HistoryManager.recording(\""
                                + id.toLatin1() + "\") }");
    ASSERT_TRUE(root);
    QObject *playback = root->property("playback").value<QObject *>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->property("isLoaded").toBool(); }, 30000));
    rig.settle();
    const QList<int> bars = playback->property("bars").value<QList<int>>();
    ASSERT_EQ(bars.size(), 60);
    // A square wave keeps one magnitude throughout, so all the bars share a height: √0.75 ≈ 0.866,
    // times 18 plus 2 is about 17.6, and the integer heights 16 to 18 pass.
    for (int height : bars)
        EXPECT_NEAR(height, 17, 1) << "(20 - 2) × √(1.5 × 0.5) + 2";
    EXPECT_NEAR(playback->property("duration").toDouble(), 2.0, 0.05);
    EXPECT_EQ(rig.find("playerDuration")->property("text").toString(), "0:02");
    rig.saveBoth("history", "recordingView", "waveform");

    rig.click("playPauseButton");
    EXPECT_TRUE(playback->property("isPlaying").toBool());
    // Sixty bars over two seconds is about one per 33 ms, so 0.3 s covers roughly nine and the
    // played count below must be above zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->property("playbackTime").toDouble() > 0.3; }, 30000))
        << "the sink plays it";
    EXPECT_GT(playback->property("playedBarCount").toInt(), 0);
    // Playback has to stop here, or the position would run on after the seek below and blur the
    // check for the start.
    rig.click("playPauseButton");
    EXPECT_FALSE(playback->property("isPlaying").toBool());

    // A press at the left edge seeks to the start.
    QQuickItem *wave = rig.find("waveformBars");
    // Half a pixel inside the item, at mid height, mapped to scene coordinates because the click
    // is sent to the window.
    const QPoint left = wave->mapToScene(QPointF(0.5, wave->height() / 2)).toPoint();
    QTest::mouseClick(&rig.window(), Qt::LeftButton, {}, left);
    rig.settle();
    EXPECT_LT(playback->property("playbackTime").toDouble(), 0.05);
    EXPECT_EQ(playback->property("playedBarCount").toInt(), 0);
}

TEST(WaveformPlayer, AMissingFileShowsNoBars)
{
    StateFixture fixture;
    ScreenRig rig;
    rig.addImport("Sonavra.State");
    rig.addImport("Sonavra.History");
    const RecordingMetadata stored = test::makeRecording(1, QDateTime::currentDateTimeUtc(),
                                                         QStringLiteral("no audio"));
    // The folder exists but no output.wav is put in it, unlike in the test above.
    ASSERT_TRUE(QDir().mkpath(fixture.recordingsPath() + "/" + stored.folderName));
    fixture.historyManager().repository().save(stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 1; }, 30000));
    const QString id = stored.id.toString(QUuid::WithoutBraces);
    QQuickItem *root = rig.load("RecordingView { anchors.fill: parent; recording: HistoryManager.recording(\""
                                + id.toLatin1() + "\") }");
    ASSERT_TRUE(root);
    QObject *playback = root->property("playback").value<QObject *>();
    // Loading counts as finished even with nothing to read; the page then has no bars at all, not
    // a row of flat ones, and hides the duration label.
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->property("isLoaded").toBool(); }, 30000));
    EXPECT_TRUE(playback->property("bars").value<QList<int>>().isEmpty());
    EXPECT_FALSE(playback->property("hasDuration").toBool());
    EXPECT_FALSE(ScreenRig::isShown(rig.find("playerDuration")));
}
