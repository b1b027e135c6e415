// The pipeline's own cost for one 30 s take, with a transcriber that costs nothing: read the
// WAV (resampling the 48 kHz stereo variant), dispatch, format with the transformers, apply
// replacements and fill the metadata. This is the overhead every engine pays on top.
#include "Sonatransform/Sonatransform.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioProcessor.h"
#include "transcription/BatchTranscriber.h"
#include "transcription/TranscriptionPipeline.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace sonavra;

namespace {

// Both variants cover the same stretch of time, so the rate and channel count alone set the amount
// of data: 480,000 samples at 16 kHz mono, 2,880,000 at 48 kHz stereo.
constexpr int kSeconds = 30;

// Ignores the samples, the configuration and the cancel token and returns a fixed text, so no
// recognition time enters the measurement.
class FreeTranscriber : public BatchTranscribing
{
public:
    QCoro::Task<Transcript> transcribe(const Model &, Samples, TranscriptionConfig, CancelToken) override;
};

QCoro::Task<Transcript> FreeTranscriber::transcribe(const Model &, Samples, TranscriptionConfig, CancelToken)
{
    Transcript transcript;
    // Eight copies of a 21-word sentence make 168 words. It holds a filler, a spoken date and
    // time, and the two words that the replacements in runTake look for.
    for (int i = 0; i < 8; ++i)
        transcript.text += QStringLiteral("so um I think we should meet on the twenty first of march at half past "
                                          "ten and colour the report ");
    co_return transcript;
}

class TransformingFormatter : public TranscriptionFormatting
{
public:
    QCoro::Task<QString> format(QString text, QString language) override
    {
        co_return sonatransform::Sonatransform::shared().run(text, sonatransform::catalogue::voiceDefaults(), language,
                                                             true);
    }
};

// Fills the pipeline's language-model slot with a default-constructed stream, so no model is
// contacted.
class NoLanguageModel : public LLMStreaming
{
public:
    LLMStream stream(const Model &, const QString &, const QString &) const override { return LLMStream(); }
};

// A WAV of speech-like noise bursts, 16-bit PCM.
QString writeWav(const QString &path, int rate, int channels)
{
    // The fixed seed gives the same noise on every run with the same standard library, which keeps
    // timings comparable.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    std::vector<float> samples(size_t(rate) * kSeconds * channels);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The integer division gives all channels of one frame the same time: at 48 kHz stereo,
        // samples 96000 and 96001 both fall at 1 s.
        const double t = double(i / channels) / rate;
        // The sine changes sign about every 1.05 s (pi / 3), so loud stretches alternate with
        // near-silence at a hundredth of the level.
        samples[i] = float(std::sin(t * 3.0) > 0 ? noise(random) : 0.01f * noise(random));
    }
    QByteArray data = AudioProcessor::pcm16Data(samples);
    QByteArray header = AudioProcessor::wavHeader(quint64(data.size()), quint32(rate), quint32(channels), 16);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(header + data);
    return path;
}

void runTake(benchmark::State &state, int rate, int channels)
{
    // Must outlive the loop: the folder and the WAV in it are deleted when this goes out of scope.
    QTemporaryDir dir;
    const QString wav = writeWav(dir.filePath(QStringLiteral("output.wav")), rate, channels);
    // The transcriber is handed a pointer to this registry, so it is declared before the pipeline
    // and destroyed after it.
    TranscriberRegistry registry;
    registry.setBatch(TranscriberKind::whisper, [] { return std::make_shared<FreeTranscriber>(); });
    TranscriptionPipeline pipeline(
        {std::make_shared<AudioFileReader>(),
         std::make_shared<BatchTranscriber>(BatchTranscriber::Dependencies{&registry, nullptr, {}}),
         std::make_shared<TransformingFormatter>(), std::make_shared<NoLanguageModel>()});
    TranscriptionRequest request;
    request.audioURL = wav;
    request.mode.language = QStringLiteral("en-GB");
    request.voiceModel = Model::whisperTiny();
    request.vocabulary = {QStringLiteral("Sonavra"), QStringLiteral("Kubernetes")};
    request.replacements = {Replacement::make(QStringLiteral("report"), QStringLiteral("Report")),
                            Replacement::make(QStringLiteral("march"), QStringLiteral("March"))};
    for (auto _ : state) {
        // Blocks in an event loop until the coroutine has finished, so each iteration times a
        // whole take. That loop needs the application object main creates first.
        TranscriptionResult result = QCoro::waitFor(pipeline.run(request, std::nullopt));
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(QStringLiteral("%1 Hz, %2 ch, %3 s").arg(rate).arg(channels).arg(kSeconds).toStdString());
}

void BM_PipelineTake16kMono(benchmark::State &state)
{
    runTake(state, 16000, 1);
}
void BM_PipelineTake48kStereo(benchmark::State &state)
{
    runTake(state, 48000, 2);
}

BENCHMARK(BM_PipelineTake16kMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineTake48kStereo)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The transformers load their tables and tagger once per process; that is start-up, not take cost.
    sonatransform::Sonatransform::shared().run(QStringLiteral("warm up"), sonatransform::catalogue::voiceDefaults(),
                                               QStringLiteral("en-GB"), true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
