/*
 * Drives the batch dispatcher with a scripted engine and fake vocabulary engines, and checks how
 * it cuts a take, joins the results, picks a back end, corrects vocabulary and prewarms. Rig wires
 * the pieces together: the script decides what a chunk returns or throws, and the fakes record
 * what reached them. Corrections leave a tag in the text, so an expected string such as "hi
 * [audio]" also tells which path was taken. The last test turns to the realtime dispatcher and the
 * models it must refuse.
 */
#include "support/transcription/Fakes.h"

#include "foundation/Cancellation.h"
#include "transcription/BatchTranscriber.h"
#include "transcription/RealtimeTranscriber.h"
#include "transcription/TranscriptionError.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <stdexcept>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Marks the text with the path that corrected it and hands the segments back unchanged. The switch
// audioEngineAvailable chooses between an audio correction and the empty result that sends the
// dispatcher on to applyVocabulary.
class FakeVocabulary : public VocabularyCorrecting
{
public:
    QCoro::Task<std::optional<Corrected>> correctAgainstAudio(QString text, QList<RecordingSegment> segments,
                                                              Samples audio, QStringList) override
    {
        // Recorded before the availability check, so an attempt that ends in nullopt counts as a
        // call too.
        audioCalls.append(qsizetype(audio.size()));
        if (!audioEngineAvailable)
            co_return std::nullopt;
        co_return Corrected{text + QStringLiteral(" [audio]"), segments};
    }
    QCoro::Task<Corrected> applyVocabulary(QString text, QList<RecordingSegment> segments, QStringList words) override
    {
        textCalls.append(words.join(QLatin1Char(',')));
        co_return Corrected{text + QStringLiteral(" [text]"), segments};
    }

    bool audioEngineAvailable = false;
    QList<qsizetype> audioCalls;
    QStringList textCalls;
};

// Owns the registry, the engine and the vocabulary that a dispatcher works with. It must outlive
// the dispatchers it makes, since they hold a pointer to its registry and a callback into it.
struct Rig
{
    TranscriberRegistry registry;
    std::shared_ptr<ScriptedBatchTranscriber> engine;
    std::shared_ptr<FakeVocabulary> vocabulary = std::make_shared<FakeVocabulary>();
    QStringList downloaded;

    explicit Rig(ScriptedBatchTranscriber::Script script)
        : engine(std::make_shared<ScriptedBatchTranscriber>(std::move(script)))
    {
        // One engine stands behind all these kinds, so its records cover whichever kind is picked.
        // elevenLabs is left out on purpose of the missing back end test, which needs a kind with
        // nothing registered.
        for (TranscriberKind kind : {TranscriberKind::whisper, TranscriberKind::sdk, TranscriberKind::cohere,
                                     TranscriberKind::deepgram, TranscriberKind::n3})
            registry.setBatch(kind, [e = engine] { return e; });
    }
    BatchTranscriber dispatcher()
    {
        // The callback reads the list through the rig at each call, so a test can change
        // downloaded after the dispatcher has been made.
        return BatchTranscriber({&registry, vocabulary, [this](const Model &m) { return downloaded.contains(m.id); }});
    }
};

// Only the engine changes; the id and the other fields stay those of whisperTiny, whatever engine
// is asked for.
Model withEngine(EngineType engine)
{
    Model model = Model::whisperTiny();
    model.engine = engine;
    return model;
}

TranscriptionConfig config(QStringList vocabulary = {})
{
    TranscriptionConfig c;
    c.vocabulary = vocabulary;
    return c;
}

// The one segment carries the whole text, with times counted from the start of the chunk, as an
// engine that sees only that chunk would give them.
Transcript timed(const QString &text, float start, float end)
{
    Transcript t;
    t.text = text;
    t.segments = {RecordingSegment{text, start, end, std::nullopt, std::nullopt}};
    return t;
}

} // namespace

// The limit is 9,600,000 samples, which is 600 seconds at 16 kHz. The second chunk therefore
// starts at 600 s, and its segment from 1.5 to 2.0 must come out as 601.5 to 602.0.
TEST(BatchTranscriber, CutsTenMinuteChunksAndShiftsTheirSegments)
{
    Rig rig([](const Samples &, const TranscriptionConfig &, int call) {
        return timed(call == 0 ? QStringLiteral("first") : QStringLiteral("second"), 1.5f, 2.0f);
    });
    BatchTranscriber dispatcher = rig.dispatcher();

    const Transcript one = await(dispatcher.transcribe(withEngine(EngineType::ggml), Samples(9'600'000), config()));
    EXPECT_EQ(rig.engine->chunkSizes, (QList<qsizetype>{9'600'000}));
    EXPECT_EQ(one.text, QStringLiteral("first"));

    // Cleared so that the next check sees only the second take. That take must start again at call
    // 0, because only call 0 answers "first".
    rig.engine->chunkSizes.clear();
    const Transcript two = await(dispatcher.transcribe(withEngine(EngineType::ggml), Samples(9'600'001), config()));
    // A take of exactly the limit stays whole; a single sample more makes a second chunk of length
    // 1, which is still sent.
    EXPECT_EQ(rig.engine->chunkSizes, (QList<qsizetype>{9'600'000, 1}));
    ASSERT_EQ(two.segments.size(), 2);
    EXPECT_FLOAT_EQ(two.segments[1].start, 601.5f);
    EXPECT_FLOAT_EQ(two.segments[1].end, 602.0f);
    EXPECT_EQ(two.text, QStringLiteral("first second"));
    // The joined transcript gets no duration from the sample count; it stays at zero.
    EXPECT_EQ(two.duration, 0);
}

TEST(BatchTranscriber, AOneChunkTakeReachesTheEngineWithoutACopy)
{
    // A long take held twice (the caller's buffer and a copy for the engine) costs its whole
    // size again in memory; a take of one chunk hands its own buffer on.
    const float *seen = nullptr;
    Rig rig([&seen](const Samples &samples, const TranscriptionConfig &, int) {
        seen = samples.data();
        return timed(QStringLiteral("all of it"), 0.0f, 1.0f);
    });
    BatchTranscriber dispatcher = rig.dispatcher();
    // The two sizes are a short take and the longest one that still fits in a single chunk.
    for (const qsizetype size : {qsizetype(16000), qsizetype(9'600'000)}) {
        Samples take(static_cast<size_t>(size), 0.25f);
        // The address is read before the move, as the take may not be relied on afterwards.
        // Finding the same address inside the script shows that the engine read the caller's own
        // buffer.
        const float *buffer = take.data();
        const Transcript one = await(dispatcher.transcribe(withEngine(EngineType::ggml), std::move(take), config()));
        EXPECT_EQ(seen, buffer) << size;
        EXPECT_EQ(one.text, QStringLiteral("all of it")) << size;
    }
}

// 25,000,000 samples make two full chunks and a rest of 5,800,000, so the script runs for calls 0,
// 1 and 2.
TEST(BatchTranscriber, JoinsTrimmedChunkTextsAndTakesTheFirstLanguage)
{
    Rig rig([](const Samples &, const TranscriptionConfig &, int call) {
        Transcript t;
        // The middle chunk has no text but does have a language. Its text must not leave a double
        // space in "one three", while its "de" must still win over the later "fr".
        t.text = QStringList{QStringLiteral("  one \n"), QString(), QStringLiteral("three")}[call];
        if (call > 0)
            t.language = call == 1 ? QStringLiteral("de") : QStringLiteral("fr");
        return t;
    });
    const Transcript joined = await(
        rig.dispatcher().transcribe(withEngine(EngineType::ggml), Samples(25'000'000), config()));
    EXPECT_EQ(rig.engine->chunkSizes, (QList<qsizetype>{9'600'000, 9'600'000, 5'800'000}));
    EXPECT_EQ(joined.text, QStringLiteral("one three"));
    EXPECT_EQ(joined.language, QStringLiteral("de"));
}

// The first chunk succeeds and the second, one sample long, throws. The error must reach the
// caller instead of a transcript holding only the text of the first chunk.
TEST(BatchTranscriber, AFailingChunkEndsTheWholeCall)
{
    Rig rig([](const Samples &, const TranscriptionConfig &, int call) -> Transcript {
        if (call == 1)
            throw TranscriptionError::http(502);
        return timed(QStringLiteral("kept?"), 0, 1);
    });
    EXPECT_THROW(await(rig.dispatcher().transcribe(withEngine(EngineType::ggml), Samples(9'600'001), config())),
                 TranscriptionError);
}

// The two errors differ in cause: a provider that offers no transcription here, and a supported
// one with no back end registered.
TEST(BatchTranscriber, UnknownCloudProviderAndMissingBackEndAreClearErrors)
{
    Rig rig([](const Samples &, const TranscriptionConfig &, int) { return Transcript{}; });
    BatchTranscriber dispatcher = rig.dispatcher();
    Model stranger = withEngine(EngineType::cloud);
    // kindForHost files this provider under whisper, for which the rig does have a back end. The
    // dispatcher must therefore reject the provider itself and not rely on the registry lookup to
    // fail.
    stranger.provider = *IntelligenceProvider::lookup(QStringLiteral("anthropic"));
    try {
        dispatcher.makeTranscriber(stranger);
        FAIL() << "expected unsupportedProvider";
    } catch (const TranscriptionError &error) {
        EXPECT_EQ(error.kind(), TranscriptionError::unsupportedProvider);
    }
    try {
        dispatcher.makeTranscriber(Model::elevenLabsScribe()); // nothing registered for it here
        FAIL() << "expected unsupportedModel";
    } catch (const TranscriptionError &error) {
        EXPECT_EQ(error.kind(), TranscriptionError::unsupportedModel);
    }
}

// The tag at the end of the text shows which correction ran, and plain "hi" shows that none did.
TEST(BatchTranscriber, VocabularyCorrectsOnlyTheLocalEnginesThatNeedIt)
{
    Rig rig([](const Samples &, const TranscriptionConfig &, int) { return timed(QStringLiteral("hi"), 0, 1); });
    BatchTranscriber dispatcher = rig.dispatcher();
    const QStringList words{QStringLiteral("Sonavra")};

    // No audio engine: text-side matching, and only with words.
    EXPECT_EQ(await(dispatcher.transcribe(withEngine(EngineType::sdk), Samples(10), config(words))).text,
              QStringLiteral("hi [text]"));
    // The vocabulary list is empty here, so the text-side step has nothing to match and must add
    // no tag.
    EXPECT_EQ(await(dispatcher.transcribe(withEngine(EngineType::cohere), Samples(10), config())).text,
              QStringLiteral("hi"));
    // With an audio result at hand the text-side step is skipped; otherwise the text would carry
    // both tags.
    rig.vocabulary->audioEngineAvailable = true;
    EXPECT_EQ(await(dispatcher.transcribe(withEngine(EngineType::sdk), Samples(10), config(words))).text,
              QStringLiteral("hi [audio]"));

    // whisper.cpp and the cloud services pass through untouched.
    const int audioCallsBefore = int(rig.vocabulary->audioCalls.size());
    EXPECT_EQ(await(dispatcher.transcribe(withEngine(EngineType::ggml), Samples(10), config(words))).text,
              QStringLiteral("hi"));
    EXPECT_EQ(await(dispatcher.transcribe(Model::deepgramNova3(), Samples(10), config(words))).text,
              QStringLiteral("hi"));
    EXPECT_EQ(int(rig.vocabulary->audioCalls.size()), audioCallsBefore);
}

namespace {

// A vocabulary engine whose audio decoding takes a moment, to show it runs beside the
// transcription and is always awaited.
class DecodingVocabulary : public VocabularyCorrecting
{
public:
    // Carries the language from decodeAudio to correctAgainstDecoded, which shows that the
    // configuration reached the decoding and that its result came back.
    struct Decoded : DecodedAudio
    {
        QString language;
    };

    QCoro::Task<std::shared_ptr<DecodedAudio>> decodeAudio(Samples, TranscriptionConfig config) override
    {
        events << QStringLiteral("decode started");
        // The pause leaves room for the scripted engine to log its event between the start and the
        // end of the decoding.
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        events << QStringLiteral("decode finished");
        auto decoded = std::make_shared<Decoded>();
        decoded->language = config.language;
        co_return decoded;
    }
    QCoro::Task<std::optional<Corrected>> correctAgainstDecoded(std::shared_ptr<DecodedAudio> decoded, QString text,
                                                                QList<RecordingSegment> segments,
                                                                TranscriptionConfig) override
    {
        // Valid only for a handle that decodeAudio of this class has made, as the result of the
        // cast is used without a check.
        const auto *audio = dynamic_cast<Decoded *>(decoded.get());
        co_return Corrected{text + QStringLiteral(" [audio ") + audio->language + QLatin1Char(']'), segments};
    }
    QCoro::Task<std::optional<Corrected>> correctAgainstAudio(QString, QList<RecordingSegment>, Samples,
                                                              QStringList) override
    {
        // Gives nothing, so that a text tagged "[audio de]" can only have come through the decoded
        // path.
        co_return std::nullopt;
    }
    QCoro::Task<Corrected> applyVocabulary(QString text, QList<RecordingSegment> segments, QStringList) override
    {
        co_return Corrected{text + QStringLiteral(" [text]"), segments};
    }

    QStringList events;
};

} // namespace

TEST(BatchTranscriber, DecodesTheAudioBesideTheTranscription)
{
    auto vocabulary = std::make_shared<DecodingVocabulary>();
    bool fail = false;
    // Captured by reference, so that setting fail later changes the engine that is already
    // registered.
    auto engine = std::make_shared<ScriptedBatchTranscriber>([&](const Samples &, const TranscriptionConfig &, int) {
        vocabulary->events << QStringLiteral("transcribed");
        if (fail)
            throw std::runtime_error("engine failed");
        return timed(QStringLiteral("hi"), 0, 1);
    });
    TranscriberRegistry registry;
    registry.setBatch(TranscriberKind::cohere, [engine] { return engine; });
    BatchTranscriber dispatcher({&registry, vocabulary, [](const Model &) { return true; }});
    TranscriptionConfig c = config({QStringLiteral("Sonavra")});
    c.language = QStringLiteral("de");

    EXPECT_EQ(await(dispatcher.transcribe(withEngine(EngineType::cohere), Samples(10), c)).text,
              QStringLiteral("hi [audio de]"));
    // Run one after the other, the steps would log "decode finished" before "transcribed". This
    // order shows that decoding starts first and that the transcription does not wait for its end.
    EXPECT_EQ(vocabulary->events, (QStringList{"decode started", "transcribed", "decode finished"}));

    // A failing transcription still waits for the decoding before the error goes on.
    vocabulary->events.clear();
    fail = true;
    EXPECT_THROW(await(dispatcher.transcribe(withEngine(EngineType::cohere), Samples(10), c)), std::runtime_error);
    // If the error went on without waiting, "decode finished" would still be missing at this
    // point.
    EXPECT_EQ(vocabulary->events, (QStringList{"decode started", "transcribed", "decode finished"}));
}

TEST(BatchTranscriber, PrewarmsOnlyDownloadedCatalogueModels)
{
    Rig rig([](const Samples &, const TranscriptionConfig &, int) { return Transcript{}; });
    BatchTranscriber dispatcher = rig.dispatcher();
    const Model builtIn = Model::whisperTiny();
    Model custom = builtIn;
    // The copy differs from the catalogue model in its id alone, so the id must be what tells them
    // apart.
    custom.id = QStringLiteral("my-own-whisper");

    await(dispatcher.prewarm(builtIn)); // not downloaded
    await(dispatcher.prewarm(custom));  // not in the catalogue
    EXPECT_TRUE(rig.engine->prewarmed.isEmpty());

    // Both ids now count as downloaded, so the custom model can be held back only by the catalogue
    // check.
    rig.downloaded = {builtIn.id, custom.id};
    await(dispatcher.prewarm(custom));
    await(dispatcher.prewarm(builtIn));
    EXPECT_EQ(rig.engine->prewarmed, QStringList{builtIn.id});

    // This model was prewarmed just above, so the token is the only thing that differs; a
    // cancelled one must throw and not return quietly.
    CancelToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(await(dispatcher.prewarm(builtIn, cancelled)), CancelledError);
}

// The refusal has to be thrown by transcribe itself, not delivered later through the channel it
// returns. The sample channel stays empty, as no audio should be needed to decide.
TEST(RealtimeTranscriber, OnlyStreamingKindsStream)
{
    TranscriberRegistry empty;
    RealtimeTranscriber dispatcher(&empty);
    for (const Model &model : {Model::n3Voice(), Model::vantorCloudLegacy(), Model::whisperTiny()}) {
        try {
            dispatcher.transcribe(model, Channel<Samples>(), TranscriptionConfig{});
            FAIL() << model.id.toStdString();
        } catch (const TranscriptionError &error) {
            EXPECT_EQ(error.kind(), TranscriptionError::unsupportedModel);
        }
    }
}
