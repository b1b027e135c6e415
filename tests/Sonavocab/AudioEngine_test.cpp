// The audio side end to end on generated models: a bundle whose acoustic model hears letters
// as phonemes and whose grapheme-to-phoneme model spells words back, so a misspelt term in the
// transcript is spotted in the audio, timed by the aligner and fused into the text.
#include "Sonavocab/SonavocabAudioEngine.h"
#include "support/vocabulary/GeneratedBundle.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonavocab;
using Kind = PreparedVocabulary::Status::Kind;

namespace {

using namespace sonavocab::test;

class AudioEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        bundle = dir.path() + "/n3-vocab-v2-160MB";
        writeBundle(bundle);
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
    // A take in automatic language is prepared as English, the language the engine says it
    // supports for it.
    ASSERT_TRUE(SonavocabAudioEngine::supportsLanguage("auto"));
    const PreparedVocabulary automatic = audio->prepare({"Kubernetes", "Grafana"}, "auto", {});
    EXPECT_EQ(automatic.status.kind, Kind::ready);
    EXPECT_EQ(automatic.languageKey, "en");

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

TEST_F(AudioEngineTest, NeedlesFromEveryPronunciation)
{
    auto network = sonavra::ml::MLModel::load((bundle + "/acoustic.onnx").toStdString(),
                                              {sonavra::ml::ComputeUnits::cpuOnly, "acoustic"});
    auto model = std::make_shared<const CoreMLWav2Vec2Model>(std::move(network),
                                                             PhonemeVocab::load(bundle + "/vocab.json"));
    struct Case
    {
        QList<QPair<QString, QString>> entries;
        QStringList keywords;
    };
    const QList<Case> cases{
        {{{"Ab", "ab|"}}, {"Ab"}},
        {{{"Ab", "|ab"}}, {"Ab"}},
        {{{"Ab", "ab||ba"}}, {"Ab", "Ab"}},
        {{{"Ab", "ab"}, {"Ba", "ab"}}, {"Ab", "Ba"}},
        {{{"Ab", "ˈ|123"}}, {}}, // nothing encodes to a phoneme id
    };
    for (const Case& c : cases) {
        const AudioVocabulary vocabulary(model, c.entries, {}, std::nullopt);
        QStringList keywords;
        for (const auto& needle : vocabulary.needles()) {
            keywords << needle.keyword;
            EXPECT_EQ(needle.ids, needle.alignmentIDs);
        }
        EXPECT_EQ(keywords, c.keywords);
    }

    // Without needles the text pass still corrects, and the four phases are always timed.
    const AudioVocabulary none(model, {}, {}, std::nullopt);
    const Vocabulary text({"Kubernetes"});
    const AudioVocabulary::Result result = none.run(
        TokenStream{}, " we run kubernetis", {{" we", 0, 1}, {" run", 1, 2}, {" kubernetis", 2, 3}}, "en", &text, 83);
    EXPECT_EQ(result.text, " we run Kubernetes");
    EXPECT_TRUE(result.hits.isEmpty());
    QStringList phases;
    for (const auto& [phase, ms] : result.phaseTimings) {
        phases << phase;
        EXPECT_GE(ms, 0.0);
    }
    EXPECT_EQ(phases, (QStringList{"classify", "spot", "fuse", "textpass"}));
    EXPECT_EQ(none.run(TokenStream{}, " we", {{" we", 0, 1}}, "en", nullptr, 83).text, " we");
}
