// A take as a user makes it: speech played into the private PulseAudio server, captured by the
// real engine, transcribed by whisper.cpp on a generated model, stored and handed over.
#include "support/recorder/RecorderRig.h"

#include "support/transcription/LocalModels.h"

#include "support/Await.h"
#include "support/PulseInput.h"
#include "support/TempDir.h"

#include "transcription/BatchTranscriber.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/whisper/LocalTranscribers.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Only the address of the registry goes into the dispatcher, so the registry must outlive it. The
// test below declares the registry before the rig for that reason: locals are destroyed in reverse
// order.
std::shared_ptr<BatchTranscriber> localDispatcher(const TranscriberRegistry &registry)
{
    BatchTranscriber::Dependencies deps;
    deps.registry = &registry;
    return std::make_shared<BatchTranscriber>(deps);
}

TEST(RecorderWhisperTake, SpeechBecomesOneStoredDeliveredText)
{
    IsolatedDirs dirs;
    TranscriberRegistry registry;
    registerLocalTranscribers(registry);
    RecorderRig rig(dirs.path(), true, 1500, localDispatcher(registry));
    const Model model = generatedWhisperModel("base");
    // One id ties the known models, the installed list and the mode together; all three are set
    // before the take starts.
    rig.models.models[model.id] = model;
    rig.models.installed = {model.id};
    rig.useMode(localMode("voice", model.id));
    restorePulseMicrophone();

    await(rig.recorder->startRecording(InvocationSource::keyboard(QString("org.example.notes"))));
    // Fatal on purpose: speech played while nothing records would only fail later and less
    // clearly.
    ASSERT_EQ(rig.recorder->recordingState(), RecordingState::recording);
    playHeard(qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav", rig.recordingsPath);
    const std::optional<QString> text = await(rig.recorder->stopRecording(true), 120000);

    ASSERT_EQ(rig.recorder->recordingState(), RecordingState::complete);
    EXPECT_FALSE(rig.recorder->error()) << rig.recorder->errorCode();
    // The wording is not compared, only that there is some; the checks below then require the same
    // text in the row and in the shared state.
    ASSERT_TRUE(text && !text->isEmpty());
    const QList<RecordingMetadata> rows = rig.repository->fetchRecent(10);
    ASSERT_EQ(rows.size(), 1);
    const RecordingMetadata row = rows.first();
    const QString folder = rig.recordingsPath + "/" + row.folderName;
    EXPECT_EQ(rig.takeFolders(), QStringList{row.folderName});
    // The floor is 320000 bytes, ten seconds at 32000 bytes a second. Eleven seconds come to
    // 352000, so about a second may be lost at the edges.
    EXPECT_GT(QFileInfo(folder + "/output.wav").size(), 16000 * 2 * 10); // about eleven seconds
    EXPECT_GT(row.duration, 10000);
    EXPECT_EQ(RecordingMetadata::readMetaJson(folder + "/meta.json"), row);
    EXPECT_EQ(row.finalText(), *text);
    EXPECT_EQ(row.voiceModelName, std::optional<QString>(model.displayName()));
    const PortalState shared = rig.shared();
    EXPECT_EQ(shared.recordingState, RecordingState::complete);
    ASSERT_TRUE(shared.pendingResult);
    EXPECT_EQ(shared.pendingResult->text, *text);
    await(rig.recorder->endCaptureSession());
}

} // namespace
