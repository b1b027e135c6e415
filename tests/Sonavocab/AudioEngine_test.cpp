// The audio side end to end on generated models: a bundle whose acoustic model hears letters
// as phonemes and whose grapheme-to-phoneme model spells words back, so a misspelt term in the
// transcript is spotted in the audio, timed by the aligner and fused into the text.
#include "Sonavocab/SonavocabAudioEngine.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonavocab;
using Kind = PreparedVocabulary::Status::Kind;

namespace {

constexpr int64_t hop = 320; // samples per frame of the generated acoustic model

void runPython(const QStringList& arguments)
{
    QProcess python;
    python.start("/usr/bin/python3", arguments);
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// <pad> 0, "|" 1, the letters a…z 2…27.
int64_t letterId(QChar c)
{
    return 2 + (c.unicode() - 'a');
}

class AudioEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        bundle = dir.path() + "/n3-vocab-v2-160MB";
        const QString tests = qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/Sonavocab/";
        runPython({tests + "make_acoustic_model.py", bundle + "/acoustic.onnx", "28"});
        runPython({tests + "make_g2p_model.py", bundle});
        QJsonObject vocab{{"<pad>", 0}, {"|", 1}};
        for (char c = 'a'; c <= 'z'; ++c)
            vocab.insert(QString(QChar(c)), qint64(letterId(QChar(c))));
        QFile file(bundle + "/vocab.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(vocab).toJson());
    }

    // Audio in which each letter of the words is heard for four frames, with a pause of ten
    // frames between words.
    static std::vector<float> speech(const QStringList& spoken)
    {
        std::vector<float> samples(120000, 0.0f);
        int64_t frame = 10;
        for (const QString& word : spoken) {
            for (QChar c : word) {
                for (int64_t i = frame * hop; i < (frame + 4) * hop; ++i)
                    samples[size_t(i)] = 0.1f * float(letterId(c));
                frame += 4;
            }
            frame += 10;
        }
        return samples;
    }

    std::unique_ptr<SonavocabAudioEngine> engine()
    {
        return std::make_unique<SonavocabAudioEngine>(bundle, dir.path(), sonavra::ml::ComputeUnits::cpuOnly, true);
    }

    QTemporaryDir dir;
    QString bundle;
};

} // namespace

TEST_F(AudioEngineTest, SpotsAMisspeltTermAndFusesIt)
{
    auto audio = engine();
    EXPECT_TRUE(audio->decode(speech({"kubernetes"})).isEmpty()); // cold: nothing yet
    audio->warmUp();
    EXPECT_TRUE(audio->isWarm());
    EXPECT_FALSE(audio->hasCosts());
    EXPECT_FALSE(audio->hasLanguageID());

    const PreparedVocabulary prepared = audio->prepare({"Kubernetes", "Grafana"}, "en-GB", {});
    ASSERT_EQ(prepared.status.kind, Kind::ready);
    EXPECT_TRUE(prepared.hasNeedles());
    EXPECT_EQ(prepared.languageKey, "en");

    const DecodedAudio decoded = audio->decode(speech({"we", "run", "kubernetes", "daily"}));
    ASSERT_FALSE(decoded.isEmpty());
    const std::optional<Correction> correction = prepared.applyAudio(decoded, "We run kubernetis daily.", std::nullopt);
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->text, "We run Kubernetes daily.");
    ASSERT_EQ(correction->swaps.size(), 1);
    EXPECT_EQ(correction->swaps[0].original, "kubernetis");
    EXPECT_EQ(correction->swaps[0].keyword, "Kubernetes");
    EXPECT_GE(correction->swaps[0].score, 0.72f); // at least the acoustic threshold
    // The text and its segments tell the same story.
    QStringList words;
    for (const TranscriptSegment& segment : correction->segments)
        words << segment.text;
    EXPECT_EQ(words.join(' '), correction->text);
    EXPECT_LT(correction->segments[2].start, correction->segments[3].start);

    // The pronunciations are cached on disk under the language key and the word.
    QFile cache(audio->ipaCachePath());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(cache.readAll()).object();
    const QString key = SonavocabAudioEngine::ipaCacheKey("en", "Kubernetes");
    ASSERT_TRUE(stored.contains(key));
    EXPECT_TRUE(stored.value(key).toString().startsWith("kubernetes|"));
}

TEST_F(AudioEngineTest, PreparationOutcomes)
{
    auto audio = engine();
    EXPECT_EQ(audio->prepare({}, "en", {}).status.kind, Kind::emptyVocabulary);
    const PreparedVocabulary unsupported = audio->prepare({"Kubernetes"}, "xx-YY", {});
    EXPECT_EQ(unsupported.status, (PreparedVocabulary::Status{Kind::unsupportedLanguage, "xx", 0, 0}));
    EXPECT_FALSE(unsupported.hasNeedles());
    // Every status carries the text vocabulary.
    EXPECT_EQ(unsupported.textVocab->apply("kubernetis").text, "Kubernetes");

    EXPECT_TRUE(SonavocabAudioEngine::supportsLanguage("AUTO"));
    EXPECT_TRUE(SonavocabAudioEngine::supportsLanguage("EN_us"));
    EXPECT_FALSE(SonavocabAudioEngine::supportsLanguage("xx"));

    // Without needles or stream ids there is no audio correction.
    EXPECT_FALSE(unsupported.applyAudio(DecodedAudio{}, "text", std::nullopt));
    audio->warmUp();
    const PreparedVocabulary ready = audio->prepare({"Kubernetes"}, "en", {});
    EXPECT_FALSE(ready.applyAudio(DecodedAudio{}, "We run kubernetis.", std::nullopt));
}

TEST_F(AudioEngineTest, BundleFiles)
{
    // A cost table of the wrong size is left out; one of the right size is used.
    QFile costs(bundle + "/phoneme_cost.u8");
    ASSERT_TRUE(costs.open(QIODevice::WriteOnly));
    costs.write(QByteArray(28 * 28 - 1, '\x64'));
    costs.close();
    EXPECT_FALSE(engine()->hasCosts());
    ASSERT_TRUE(costs.open(QIODevice::WriteOnly));
    costs.write(QByteArray(28 * 28, '\x64'));
    costs.close();
    EXPECT_TRUE(engine()->hasCosts());

    // Only grapheme-to-phoneme models: no acoustic model.
    QFile::remove(bundle + "/acoustic.onnx");
    EXPECT_THROW(engine(), SonavocabAudioEngine::LoadError);
}
