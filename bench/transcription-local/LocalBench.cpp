// One measured process of bench/transcription-local/run. Each form prints what it produced so
// the script can compare the outputs of ours and of the peer:
//   transcription-local-bench engine <model.bin> <audio.wav> <language> <max tokens> [threads]
//       the Whisper engine as the program runs it (threads from the setting, "auto" unless
//       given), loading the model and decoding once; prints the text
//   transcription-local-bench bare <model.bin> <audio.wav> <language> <max tokens> [threads]
//       a bare whisper.cpp decode with the engine's parameters and whisper.cpp's default thread
//       count unless given; prints the text, collected by the same rules as the engine's
//   transcription-local-bench stream <model.bin> <audio.wav> <language>
//       a streaming session fed at the pace of a microphone; prints, one per line: the seconds
//       from the end of speech to the end of the output stream; the processors' worth of time
//       the process took while the speech was fed (processor seconds / audio seconds); the floor,
//       the seconds of one bare whisper_full over the last window (what follows the last full
//       28 s window) with the language, a fitted audio context and the thread count the session's
//       own last decode gets; the final text; the text of a bare whisper_full over the whole take;
//       the texts of bare decodes of the take cut where the session cuts it (every 28 s), joined
//   transcription-local-bench decodes <model.bin> <audio.wav> <language>
//       what a streaming session's decodes of the whole file cost: the seconds of one confirming
//       decode (the full options) and of one passing re-decode, one line each
// XDG_DATA_HOME and XDG_CONFIG_HOME should point at a folder of the run's own.
#include "foundation/records/Language.h"
#include "transcription/sdk/SdkEngine.h"
#include "transcription/sdk/SdkTranscribers.h"
#include "transcription/whisper/WhisperCollect.h"
#include "transcription/whisper/WhisperEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <whisper.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace sonavra;

namespace {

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

template <typename T>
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

// The engine's own model record for a file placed where the program keeps Whisper models.
Model placedWhisperModel(const QString &file)
{
    Model model = Model::whisperTiny();
    model.id = QStringLiteral("base");
    const QString target = *model.localURL();
    if (QFileInfo(target).canonicalFilePath() != QFileInfo(file).canonicalFilePath()) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::link(QFileInfo(file).absoluteFilePath(), target))
            QFile::copy(file, target);
    }
    return model;
}

TranscriptionConfig configFor(const QString &language)
{
    TranscriptionConfig config;
    config.language = language;
    return config;
}

int engineTake(const QString &modelFile, Samples audio, const QString &language, int maxTokens, int threads)
{
    const Model model = placedWhisperModel(modelFile);
    WhisperEngine engine(WhisperEngineOptions{threads > 0 ? std::optional<int>(threads) : std::nullopt, maxTokens});
    const WhisperEngine::Result result = runTask(engine.transcribe(model, std::move(audio), configFor(language)));
    std::printf("%s\n", result.text.toUtf8().constData());
    return 0;
}

// The same parameters the engine sets (WhisperEngine::decode), with whisper.cpp's own thread default.
int bareTake(const QString &modelFile, Samples audio, const QString &language, int maxTokens, int threads)
{
    whisper_context_params cparams = whisper_context_default_params();
    cparams.use_gpu = false;
    cparams.flash_attn = false;
    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(modelFile).constData(), cparams);
    if (!context)
        return 1;
    const size_t heard = audio.size();
    // The take as the caller holds it, padded where it lies: one copy of the audio, as a program
    // of whisper.cpp's own holds it.
    const Samples input = WhisperEngine::padded(std::move(audio));
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.max_tokens = maxTokens;
    if (threads > 0)
        params.n_threads = threads;
    params.no_context = true;
    params.print_progress = false;
    params.print_timestamps = false;
    params.audio_ctx = WhisperEngine::audioContext(qsizetype(heard));
    params.carry_initial_prompt = true;
    const QByteArray code = Language::normalizedCode(language).toUtf8();
    params.language = code.constData();
    const QByteArray prompt = Language::vocabularyPrompt(language, {}, false).toUtf8();
    params.initial_prompt = prompt.constData();
    const int status = whisper_full(context, params, input.data(), int(input.size()));
    const whisper::Collected collected = whisper::dropPastAudio(whisper::collectSegments(whisper::readDecoded(context)),
                                                                double(heard) / WhisperEngine::kSampleRate);
    whisper_free(context);
    if (status != 0)
        return 1;
    std::printf("%s\n", collected.text.toUtf8().constData());
    return 0;
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

whisper_context *bareContext(const QString &modelFile)
{
    whisper_context_params cparams = whisper_context_default_params();
    cparams.use_gpu = false;
    cparams.flash_attn = false;
    return whisper_init_from_file_with_params(QFile::encodeName(modelFile).constData(), cparams);
}

// A bare whisper_full as a live window's last decode runs it: the language, a fitted audio
// context, the thread count of the moment; returns its text.
std::string bareWindow(whisper_context *context, const Samples &window, const QByteArray &language, bool fitted)
{
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = speechsdk::threadCount(speechsdk::ComputeOptions{},
                                              SdkEngine::closingDecodingOptions(QString()));
    params.print_progress = false;
    params.print_timestamps = false;
    params.language = language.constData();
    if (fitted) {
        const int positions = int((window.size() + 319) / 320);
        const int rounded = (positions + 63) / 64 * 64;
        params.audio_ctx = rounded >= whisper_n_audio_ctx(context) ? 0 : rounded;
    }
    if (whisper_full(context, params, window.data(), int(window.size())) != 0)
        return {};
    std::string text;
    for (int i = 0; i < whisper_full_n_segments(context); ++i)
        text += whisper_full_get_segment_text(context, i);
    return text;
}

int stream(const QString &modelFile, const Samples &audio, const QString &language)
{
    Model model = Model::parakeetV2();
    model.id = QStringLiteral("bench-whisper");
    model.sdkRepo = QStringLiteral("bench");
    QDir().mkpath(*model.localURL());
    const QString placed = *model.localURL() + QStringLiteral("/model.bin");
    // The model of this run, not one an earlier run placed there.
    QFile::remove(placed);
    if (!QFile::link(QFileInfo(modelFile).absoluteFilePath(), placed))
        QFile::copy(modelFile, placed);
    SdkEngine engine;
    runTask([&]() -> QCoro::Task<bool> {
        co_await engine.load(model);
        co_return true;
    }());
    SdkRealtimeTranscriber transcriber(&engine);
    Channel<Samples> input;
    Channel<RealtimeSegment> output = transcriber.transcribe(model, input, configFor(language));

    QElapsedTimer clock;
    clock.start();
    qint64 speechEnded = -1;
    size_t fed = 0;
    double processorAtStart = -1;
    double processorWhileSpeaking = 0;
    QTimer feeder;
    feeder.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (processorAtStart < 0)
            processorAtStart = processorSeconds();
        constexpr size_t step = 1600; // 100 ms, at the pace of a microphone
        const size_t end = std::min(fed + step, audio.size());
        input.yield(Samples(audio.begin() + std::ptrdiff_t(fed), audio.begin() + std::ptrdiff_t(end)));
        fed = end;
        if (fed >= audio.size()) {
            feeder.stop();
            processorWhileSpeaking = processorSeconds() - processorAtStart;
            input.finish();
            speechEnded = clock.nsecsElapsed();
        }
    });
    feeder.start(100);
    QString finalText;
    runTask([&]() -> QCoro::Task<bool> {
        while (std::optional<RealtimeSegment> segment = co_await output.next())
            if (segment->isFinal)
                finalText = segment->text;
        co_return true;
    }());
    const qint64 streamEnded = clock.nsecsElapsed();
    if (speechEnded < 0)
        return 1; // the stream ended before all of the speech was heard

    whisper_context *context = bareContext(modelFile);
    if (!context)
        return 1;
    const QByteArray code = Language::normalizedCode(language).toUtf8();
    const size_t fullWindow = size_t(speechsdk::StreamingOptions{}.maxWindow * speechsdk::kSampleRate);
    const size_t lastStart = audio.size() / fullWindow * fullWindow;
    // The session's own padding: 0.3 s of trailing silence, at least 1.03 s in all.
    Samples window(audio.begin() + std::ptrdiff_t(lastStart), audio.end());
    window.resize(std::max(window.size() + size_t(speechsdk::kSampleRate * 3 / 10), size_t(16500)), 0.0f);
    bareWindow(context, window, code, true); // warm, as the session's model is
    QElapsedTimer floorClock;
    floorClock.start();
    bareWindow(context, window, code, true);
    const double floor = double(floorClock.nsecsElapsed()) / 1e9;
    const std::string whole = bareWindow(context, WhisperEngine::padded(audio), code, false);
    // The same take cut where a live session cuts it (every full 28 s window), each piece decoded bare.
    std::string pieces;
    for (size_t start = 0; start < audio.size(); start += fullWindow) {
        Samples piece(audio.begin() + std::ptrdiff_t(start),
                      audio.begin() + std::ptrdiff_t(std::min(audio.size(), start + fullWindow)));
        piece.resize(std::max(piece.size() + size_t(speechsdk::kSampleRate * 3 / 10), size_t(16500)), 0.0f);
        const QString text = QString::fromStdString(bareWindow(context, piece, code, true)).trimmed();
        pieces += (pieces.empty() ? "" : " ") + text.toStdString();
    }
    whisper_free(context);

    const double audioSeconds = double(audio.size()) / speechsdk::kSampleRate;
    std::printf("%.3f\n%.3f\n%.3f\n%s\n%s\n%s\n", double(streamEnded - speechEnded) / 1e9,
                processorWhileSpeaking / audioSeconds, floor, finalText.toUtf8().constData(),
                QString::fromStdString(whole).trimmed().toUtf8().constData(), pieces.c_str());
    return 0;
}

int decodes(const QString &modelFile, const Samples &audio, const QString &language)
{
    speechsdk::PipelineConfig config;
    config.modelFolder = QFile::encodeName(QFileInfo(modelFile).absolutePath()).toStdString();
    const std::unique_ptr<speechsdk::SpeechPipeline> pipeline = speechsdk::SpeechPipeline::create(config);
    pipeline->loadModels();
    const speechsdk::StreamingOptions options = SdkEngine::streamingOptions(language);
    const std::vector<float> window = WhisperEngine::padded(audio);
    for (const speechsdk::DecodingOptions &decoding : {options.decoding, *options.partialDecoding}) {
        QElapsedTimer clock;
        clock.start();
        pipeline->transcribe(window, decoding);
        std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e9);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string form = argc > 1 ? argv[1] : "";
    const bool take = (form == "engine" || form == "bare") && (argc == 6 || argc == 7);
    if (!take && !((form == "stream" || form == "decodes") && argc == 5)) {
        std::fprintf(stderr,
                     "usage: %s engine|bare <model.bin> <audio.wav> <language> <max tokens> [threads]\n"
                     "       %s stream|decodes <model.bin> <audio.wav> <language>\n",
                     argv[0], argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString modelFile = QString::fromLocal8Bit(argv[2]);
    Samples audio = readWav(QString::fromLocal8Bit(argv[3]));
    const int threads = take && argc == 7 ? std::atoi(argv[6]) : 0;
    const QString language = QString::fromLocal8Bit(argv[4]);
    if (audio.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 1;
    }
    try {
        if (form == "engine")
            return engineTake(modelFile, std::move(audio), language, std::atoi(argv[5]), threads);
        if (form == "bare")
            return bareTake(modelFile, std::move(audio), language, std::atoi(argv[5]), threads);
        if (form == "decodes")
            return decodes(modelFile, audio, language);
        return stream(modelFile, audio, language);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
