/*
 * Builds a recorder with its real portal, modes, writer, database and pipeline in folders below
 * one root, and puts scripted transcribers, models and environment callbacks around it. A test
 * sets the rig's fields, drives the recorder, and reads back what was recorded: cues, background
 * tasks, take folders and the notifications heard on the keyboard's side. Audio is a generated
 * tone, and the batch transcriber answers by loudness, so a test can tell whether sound really
 * reached it. Pipeline and recorder share one manual clock.
 */
#include "support/recorder/RecorderRig.h"

#include "foundation/async/Detach.h"

#include "recording/audio/AudioProcessor.h"
#include "shell/bridge/SharedAudioFile.h"
#include "foundation/async/CoAwait.h"
#include "support/PulseInput.h"
#include "support/ScriptedStream.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sonavra::test {

QCoro::Task<Transcript> LoudnessTranscriber::transcribe(const Model &, Samples samples, TranscriptionConfig,
                                                        CancelToken cancel)
{
    // Counted before the hook and the hold, so a test can see that a transcription has begun while
    // it is still held.
    ++calls;
    if (duringTranscription)
        duringTranscription();
    if (hold) {
        QCoro::Task<void> held = hold(cancel);
        co_await attempt(std::move(held));
    }
    // A cancelled take answers with nothing instead of throwing: the pipeline's caller decides
    // from the token (rule 2 of foundation/async/CoAwait.h).
    if (cancel.isCancelled())
        co_return Transcript::empty();
    double energy = 0;
    for (float s : samples)
        energy += double(s) * s;
    // A sine's root mean square is its amplitude divided by the square root of 2: a tone of 0.1
    // gives about 0.071 and is heard, one of 0.02 gives about 0.014 and yields no text. No samples
    // count as silence, which also avoids dividing by zero.
    const double rms = samples.empty() ? 0 : std::sqrt(energy / double(samples.size()));
    Transcript t;
    t.text = rms > 0.02 ? text : QString();
    // Milliseconds at 16 kHz: 16000 samples give 1000.
    t.duration = qint64(samples.size() / 16);
    if (!t.text.isEmpty())
        t.segments = segments;
    co_return t;
}

Channel<RealtimeSegment> CountingRealtimeTranscriber::transcribe(const Model &, Channel<Samples> samples,
                                                                 TranscriptionConfig)
{
    ++sessions;
    Channel<RealtimeSegment> out;
    // The session answers for as long as its samples come, whoever holds its channel.
    detach(
        [](Channel<Samples> in, Channel<RealtimeSegment> out) -> QCoro::Task<void> {
            // Each buffer is answered by one partial that carries the running count. Two buffers
            // give "heard 1" and "heard 2"; the end of the input then gives the final "live words"
            // and closes the output. Both channels are parameters because the closure itself does
            // not outlive the detach call.
            int buffers = 0;
            for (;;) {
                std::optional<Samples> buffer = co_await in.next();
                if (!buffer)
                    break;
                ++buffers;
                RealtimeSegment partial;
                partial.text = QStringLiteral("heard %1").arg(buffers);
                out.yield(partial);
            }
            RealtimeSegment final;
            final.text = QStringLiteral("live words");
            final.isFinal = true;
            out.yield(final);
            out.finish();
        }(samples, out),
        QStringLiteral("counting realtime session"));
    return out;
}

LLMStream ScriptedLLM::stream(const Model &, const QString &, const QString &) const
{
    return scriptedStream(pieces, failure);
}

std::optional<Model> FakeModels::voiceModel(const QString &id) const
{
    const auto it = models.find(id);
    if (it == models.end())
        return std::nullopt;
    return it->second;
}

std::optional<Model> FakeModels::languageModel(const Mode &mode) const
{
    // No list of language models is consulted: each ID counts as present unless the test names it
    // in missingLanguageModels.
    if (!mode.languageModelEnabled || missingLanguageModels.contains(mode.languageModelID))
        return std::nullopt;
    Model m;
    m.id = mode.languageModelID;
    return m;
}

bool FakeModels::modeUsesCloudModels(const Mode &mode, bool cloudModelsEnabled) const
{
    // True only for a listed cloud voice model while cloud models are switched off; once they are
    // allowed the answer is false for every mode.
    return !cloudModelsEnabled && cloudIds.contains(mode.voiceModelID);
}

void FakeModels::prepareVoiceModel(const Model &model, bool)
{
    prepared.append(model.id);
}

QCoro::Task<void> FakeModels::releaseResidentVoiceModel()
{
    ++releases;
    co_return;
}

Mode localMode(const QString &key, const QString &modelId, bool realtime, const QString &language)
{
    Mode m;
    m.key = key;
    m.name = key;
    m.voiceModelID = modelId;
    m.realtimeOutput = realtime;
    m.language = language;
    return m;
}

Model localModel(const QString &id, bool realtime)
{
    Model m;
    m.id = id;
    m.name = id;
    m.engine = EngineType::ggml;
    m.supportsRealtime = realtime;
    return m;
}

void writeTone(const QString &path, double seconds, float amplitude)
{
    // Half a second gives 8000 samples; a fraction of a sample is cut off.
    Samples samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2 * M_PI * 440.0 * double(i) / 16000.0));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(AudioProcessor::wavData(samples));
}

void playHeard(const QString &file, const QString &recordings)
{
    // Without a recordings folder there is no take to check against, so only the playing itself is
    // asserted.
    if (recordings.isEmpty()) {
        ASSERT_TRUE(playIntoSink(file));
        return;
    }
    ASSERT_TRUE(playIntoTake(file, recordings)) << "the take did not take in what was played";
}

RecorderRig::RecorderRig(const QString &rootPath, bool withEngine, int stallMs,
                         std::shared_ptr<BatchTranscribing> transcriber)
    : root(rootPath), container(rootPath + "/container"), recordingsPath(rootPath + "/recordings")
{
    QDir().mkpath(container);
    QDir().mkpath(recordingsPath);
    QDir().mkpath(root + "/run");
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The app's side observes no kinds; it is there to post, and the keyboard's side does the
    // listening.
    appSide = std::make_unique<DarwinNotifier>(QSet<DarwinNotification>{}, host, container, root + "/run");
    keyboardSide = std::make_unique<DarwinNotifier>(DarwinNotifier::keyboardObservedKinds(), host, container,
                                                    root + "/run");
    // Taken before the recorder exists, so that what the recorder posts from its start on can be
    // read later.
    heard = keyboardSide->events();
    portal = std::make_unique<Portal>(Portal::Source::app, container + "/appState.json", appSide.get());
    QDir().mkpath(root + "/modes");
    modes = std::make_unique<ModeManager>(portal.get(), root + "/modes", nullptr, 0);
    settings = std::make_unique<SettingsManager>(Settings{}, false);
    models.models["local-1"] = localModel("local-1");
    models.models["stream-1"] = localModel("stream-1", true);
    models.installed = {"local-1", "stream-1"};
    // Without an engine the recorder is handed a null pointer for it further down.
    if (withEngine) {
        CaptureTiming t;
        t.hardwareDebounce = std::chrono::milliseconds(100);
        t.rebuildBackoff = std::chrono::milliseconds(50);
        t.stallTimeout = std::chrono::milliseconds(stallMs);
        engine = std::make_unique<AudioCaptureEngine>(makeQtAudioInputBackend, AudioCaptureEngine::PreferenceReader{},
                                                      t);
    }
    writer = std::make_unique<AudioRecordingWriter>(recordingsPath);
    database = std::make_unique<DatabaseManager>(root + "/sonavra.sqlite");
    repository = std::make_unique<RecordingRepository>(*database, recordingsPath);
    // A transcriber given by the caller replaces the loudness one. The clock goes in by address,
    // so settings made on it later hold for the pipeline too.
    pipeline = std::make_unique<TranscriptionPipeline>(
        TranscriptionPipeline::Components{std::make_shared<AudioFileReader>(), transcriber ? transcriber : batch,
                                          std::make_shared<IdentityFormatter>(), llm, &timing});

    // The callbacks look at the rig's fields when they are called, so a test may set
    // activityChanged or activitiesEnabled after construction. This manager runs on the system
    // clock, so advancing the manual one does not move it.
    liveActivities = std::make_unique<LiveActivityManager>(LiveActivityManager::Dependencies{
        ActivityCenter(container,
                       [this] {
                           if (activityChanged)
                               activityChanged();
                       }),
        [this] { return activitiesEnabled; }, &Clock::system(), std::chrono::milliseconds(10)});

    // Most of these are plain pointers into objects the rig owns, so those must stay alive as long
    // as the recorder uses them.
    Recorder::Collaborators c;
    c.portal = portal.get();
    c.notifier = appSide.get();
    c.modeManager = modes.get();
    c.models = &models;
    c.settingsManager = settings.get();
    c.audioCaptureEngine = engine.get();
    c.audioWriter = writer.get();
    c.realtimeTranscriber = realtime;
    c.transcriptionPipeline = pipeline.get();
    c.recordingRepository = repository.get();
    c.liveActivityManager = liveActivities.get();
    RecorderEnvironment env;
    // The environment reads the rig's fields afresh at each call: a test can change appActive,
    // microphone, cloudAllowed or timeout in the middle of a recording.
    env.isApplicationActive = [this] { return appActive; };
    env.microphoneAvailable = [this] { return microphone; };
    env.cloudModelsEnabled = [this] { return cloudAllowed; };
    env.playCue = [this](RecorderCue cue, float) { cues.append(cue); };
    env.recordingTimeoutInterval = [this] { return timeout; };
    env.storedPlaybackBehavior = [] { return MediaPlaybackBehavior::mix; };
    env.setIdleTimerDisabled = [this](bool disabled) { idleTimerDisabled.append(disabled); };
    env.beginBackgroundTask = [this](const QString &name, std::function<void()> expiration) {
        // Records are marked as ended but not removed here, so the size plus one gives a fresh ID:
        // 1, then 2, and not 0. The expiration is only stored; a test has to run it to play the
        // system running out of patience.
        backgroundTasks.push_back({quint64(backgroundTasks.size() + 1), name, std::move(expiration)});
        return backgroundTasks.back().id;
    };
    env.endBackgroundTask = [this](quint64 id) {
        for (BackgroundTaskRecord &task : backgroundTasks)
            if (task.id == id)
                task.ended = true;
    };
    // Set before the recorder is built, so that its first sleep already waits for the test to
    // advance the clock.
    timing.sleeps = ManualClock::Sleeps::untilAdvanced;
    env.timing = &timing;
    env.containerPath = container;
    recorder = std::make_unique<Recorder>(std::move(c), env);
    useMode(localMode("voice", "local-1"));
}

RecorderRig::~RecorderRig() = default;

void RecorderRig::useMode(const Mode &mode)
{
    // A mode with the same key is replaced in place, otherwise it is appended: calling this with
    // key "voice" changes the mode the constructor set up. The list is stored first, so the mode
    // made active is already in it.
    QList<Mode> list = modes->modes();
    bool found = false;
    for (Mode &m : list)
        if (m.key == mode.key) {
            m = mode;
            found = true;
        }
    if (!found)
        list.append(mode);
    modes->setModes(list);
    modes->setActiveMode(mode);
}

QList<DarwinNotification> RecorderRig::notifications(int quietMs)
{
    // Nothing to wait for: whatever arrives within that time.
    QTest::qWait(quietMs);
    QList<DarwinNotification> out;
    takeHeard(out);
    return out;
}

QList<DarwinNotification> RecorderRig::awaitNotifications(const QList<DarwinNotification> &awaited)
{
    QList<DarwinNotification> out;
    const bool arrived = QTest::qWaitFor(
        [&] {
            // Taking empties the stream, so the results gather in out across the polls. Order and
            // repeats are not checked: awaiting the same kind twice is met by a single arrival.
            takeHeard(out);
            return std::all_of(awaited.cbegin(), awaited.cend(), [&](DarwinNotification n) { return out.contains(n); });
        },
        30000);
    EXPECT_TRUE(arrived) << "not every awaited notification arrived";
    out << notifications(50); // and anything right behind them
    return out;
}

void RecorderRig::takeHeard(QList<DarwinNotification> &out)
{
    // Announcements of portal updates are dropped here. They therefore appear in no result, and
    // awaiting one would run into the 30-second timeout.
    while (std::optional<DarwinNotification> n = heard->take())
        if (*n != DarwinNotification::portalUpdateFromApp)
            out.append(*n);
}

QStringList RecorderRig::takeFolders() const
{
    // Bare folder names, sorted by name; loose files in the recordings folder are left out.
    return QDir(recordingsPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

std::vector<BackgroundTaskRecord *> RecorderRig::openBackgroundTasks()
{
    // The pointers lead to the rig's own records, not to copies, so a later end of the task shows
    // through them.
    std::vector<BackgroundTaskRecord *> open;
    for (BackgroundTaskRecord &task : backgroundTasks)
        if (!task.ended)
            open.push_back(&task);
    return open;
}

QString RecorderRig::sharedCopy(double seconds, float amplitude, const QString &suffix) const
{
    // The path comes from the same helper the app code uses, so the tone lies where a shared copy
    // for this container is expected. A file that cannot be opened is not reported; the path is
    // returned all the same.
    const QString path = SharedAudioFile::copyPath(container, suffix);
    writeTone(path, seconds, amplitude);
    return path;
}

} // namespace sonavra::test
