// Whisper engine against a bare whisper.cpp decode with the same parameters and threads, and a
// streaming session's delay from the end of speech to its final text.
//   transcription-local-bench <model.bin> <jfk.wav> <long.wav> <data folder>
#include "foundation/records/Language.h"
#include "transcription/sdk/SdkEngine.h"
#include "transcription/sdk/SdkTranscribers.h"
#include "transcription/whisper/WhisperEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <whisper.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace sonavra;

namespace {

const WhisperEngine::Options kOptions{WhisperEngine::threadCount(), 32};

Samples readWav(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        quint32 size = 0;
        std::memcpy(&size, data.constData() + at + 4, 4);
        if (data.mid(at, 4) == "data") {
            const qsizetype count = std::min<qsizetype>(size, data.size() - at - 8) / 2;
            Samples samples(static_cast<size_t>(count));
            const auto *pcm = reinterpret_cast<const qint16 *>(data.constData() + at + 8);
            for (qsizetype i = 0; i < count; ++i)
                samples[size_t(i)] = float(pcm[i]) / 32768.0f;
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

template<typename T>
T runTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    auto drive = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        loop.quit();
    };
    auto driver = drive();
    if (!result && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double bareSeconds(const QString &path, const Samples &audio, const TranscriptionConfig &config, int runs)
{
    whisper_context_params cparams = whisper_context_default_params();
    cparams.use_gpu = false;
    cparams.flash_attn = false;
    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(path).constData(), cparams);
    const Samples input = WhisperEngine::padded(audio);
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = *kOptions.threads;
    params.max_tokens = kOptions.maxTokensPerSegment;
    params.no_context = true;
    params.print_progress = false;
    params.audio_ctx = WhisperEngine::audioContext(qsizetype(audio.size()));
    params.carry_initial_prompt = true;
    const QByteArray language = Language::normalizedCode(config.language).toUtf8();
    params.language = language.constData();
    const QByteArray prompt = Language::vocabularyPrompt(config.language, config.vocabulary, false).toUtf8();
    params.initial_prompt = prompt.constData();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        whisper_full(context, params, input.data(), int(input.size()));
        times.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    whisper_free(context);
    return median(times);
}

double engineSeconds(WhisperEngine &engine, const Model &model, const Samples &audio, const TranscriptionConfig &config,
                     int runs)
{
    runTask([&]() -> QCoro::Task<bool> {
        co_await engine.warmUp(model, false); // loads the context
        co_return true;
    }());
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        runTask(engine.transcribe(model, audio, config));
        times.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    return median(times);
}

void compare(const char *name, const Model &model, const Samples &audio, int runs)
{
    TranscriptionConfig config;
    config.language = QStringLiteral("en");
    WhisperEngine engine(kOptions);
    const double ours = engineSeconds(engine, model, audio, config, runs);
    const double bare = bareSeconds(*model.localURL(), audio, config, runs);
    const double seconds = double(audio.size()) / 16000.0;
    std::printf("%-8s audio %6.1f s  engine %7.3f s  bare whisper.cpp %7.3f s  ratio %.3f  real-time factor %.4f\n",
                name, seconds, ours, bare, ours / bare, ours / seconds);
}

void streaming(const QString &modelFile, const Samples &audio)
{
    Model model = Model::parakeetV2();
    model.id = QStringLiteral("bench-whisper");
    model.sdkRepo = QStringLiteral("bench");
    QDir().mkpath(*model.localURL());
    QFile::copy(modelFile, *model.localURL() + QStringLiteral("/model.bin"));
    SdkEngine engine(*kOptions.threads);
    runTask([&]() -> QCoro::Task<bool> {
        co_await engine.load(model);
        co_return true;
    }());
    SdkRealtimeTranscriber transcriber(&engine);
    Channel<Samples> input;
    Channel<RealtimeSegment> output = transcriber.transcribe(model, input, TranscriptionConfig{});

    QElapsedTimer clock;
    clock.start();
    qint64 speechEnded = -1, finalAt = -1;
    size_t fed = 0;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        const size_t step = 1600; // 100 ms, at the pace of a microphone
        if (fed >= audio.size()) {
            feeder.stop();
            input.finish();
            speechEnded = clock.nsecsElapsed();
            return;
        }
        const size_t end = std::min(fed + step, audio.size());
        input.yield(Samples(audio.begin() + std::ptrdiff_t(fed), audio.begin() + std::ptrdiff_t(end)));
        fed = end;
    });
    feeder.start(100);
    runTask([&]() -> QCoro::Task<bool> {
        while (std::optional<RealtimeSegment> segment = co_await output.next())
            if (segment->isFinal)
                finalAt = clock.nsecsElapsed();
        co_return true;
    }());
    const double delay = speechEnded >= 0 && finalAt >= speechEnded ? double(finalAt - speechEnded) / 1e9 : 0.0;
    std::printf("stream   audio %6.1f s  end of speech to final text %.3f s\n", double(audio.size()) / 16000.0, delay);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <model.bin> <jfk.wav> <long.wav> <data folder>\n", argv[0]);
        return 2;
    }
    qputenv("XDG_DATA_HOME", argv[4]);
    qputenv("SONAVRA_CONTAINER", QByteArray(argv[4]) + "/container");
    QCoreApplication app(argc, argv);
    Model model = Model::whisperTiny();
    model.id = QStringLiteral("base");
    QDir().mkpath(QFileInfo(*model.localURL()).absolutePath());
    QFile::remove(*model.localURL());
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), *model.localURL())) {
        std::fprintf(stderr, "cannot place the model at %s\n", qPrintable(*model.localURL()));
        return 1;
    }
    const Samples jfk = readWav(QString::fromLocal8Bit(argv[2]));
    const Samples longer = readWav(QString::fromLocal8Bit(argv[3]));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("threads %d, at most %d tokens per segment; jfk: median of 3 runs, espeak: 1 run\n",
                *kOptions.threads, kOptions.maxTokensPerSegment);
    compare("jfk", model, jfk, 3);
    compare("espeak", model, longer, 1);
    streaming(*model.localURL(), jfk);
    return 0;
}
