// Grapheme-to-phoneme on a generated encoder-decoder that spells a word back as its phonemes.
#include "Sonavocab/G2PModel.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonavocab;

namespace {

// Generates the network files anew for each test, in a folder of its own. A failed assertion in
// SetUp makes the framework skip the test body, so the tests can use the model without checking
// it.
class G2PModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QProcess python;
        python.start(
            "/usr/bin/python3",
            {qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/support/vocabulary/make_g2p_model.py", dir.path()});
        // Also false when the interpreter could not be started. The exit code means something only
        // once the process has finished, hence the order of the two checks.
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        model = G2PModel::load(dir.path(), sonavra::ml::ComputeUnits::cpuOnly);
    }

    // Declared before the model so that it is destroyed after it: the folder is removed once the
    // fixture has let go of the model loaded from it.
    QTemporaryDir dir;
    std::shared_ptr<const G2PModel> model;
};

} // namespace

TEST(G2PLanguages, Keys)
{
    // Case, "_" or "-" and whatever follows the language make no difference. "auto" becomes
    // English, both "nb" and "nn" become "no", and a tag with nothing before the dash stays as it
    // is.
    const QList<std::pair<QString, QString>> cases{
        {"en-AU", "en"}, {"EN_gb", "en"}, {"english", "en"}, {"pt-BR", "pt"}, {"zh_hant_tw", "zh"}, {"yue", "yue"},
        {"nb-NO", "no"}, {"-", "-"},      {"xx", "xx"},      {"auto", "en"},  {"AUTO", "en"},       {"nn", "no"},
    };
    for (const auto& [tag, key] : cases)
        EXPECT_EQ(G2PModel::normalizeLanguage(tag), key) << tag.toStdString();
    for (const QString key : {"en", "yue", "no", "zh", "ja"})
        EXPECT_TRUE(G2PModel::supportedLanguages().contains(key));
    for (const QString key : {"xx", "-", "nb"})
        EXPECT_FALSE(G2PModel::supportedLanguages().contains(key));
    EXPECT_EQ(G2PModel::prompt("Hello", "en"), "<en>: hello");
}

TEST_F(G2PModelTest, GreedyDecoding)
{
    EXPECT_EQ(model->phonemize("Warmup", "en"), std::optional<QString>("warmup"));
    EXPECT_EQ(model->phonemize("", "en"), std::optional<QString>(""));
    // A prompt of more than 31 bytes loses its end id; decoding stops after 31 steps.
    const QString longWord(30, QLatin1Char('k'));
    // The prefix "<en>: " takes 6 bytes, so an input of 32 ids has room for 26 of the 30 letters.
    EXPECT_EQ(model->phonemize(longWord, "en"), std::optional<QString>(QString(26, QLatin1Char('k'))));

    QStringList words;
    // The words all differ, so a result that landed in another word's place would show.
    for (int i = 0; i < 17; ++i)
        words << QStringLiteral("w%1").arg(i);
    const auto batch = model->phonemizeBatch(words, "de-AT");
    ASSERT_EQ(batch.size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(batch[i], std::optional<QString>(words[i])) << i;

    // An unsupported language still gives one entry for each word, so positions keep matching. The
    // entries are nullopt, unlike the empty string that an empty word gives.
    const auto unsupported = model->phonemizeBatch({"hello", "world"}, "xx");
    EXPECT_EQ(unsupported, (QList<std::optional<QString>>{std::nullopt, std::nullopt}));

    // A Japanese word reaches the network as its hiragana reading.
    EXPECT_EQ(model->phonemize("東京", "ja"), std::optional<QString>("とうきょう"));
}

TEST_F(G2PModelTest, BeamSearchGivesDistinctAlternativesBestFirst)
{
    const auto lists = model->pronunciations({"kat", "dog", "fish", "bird", "cow"}, "en", 3);
    ASSERT_EQ(lists.size(), 5);
    const QStringList expected{"kat", "dog", "fish", "bird", "cow"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(lists[i]) << i;
        // The spelling itself first, then a one-letter neighbour; beams that differ only in ids that
        // carry no byte give one string.
        EXPECT_GE(lists[i]->size(), 2);
        EXPECT_LE(lists[i]->size(), 3);
        EXPECT_EQ(lists[i]->first(), expected[i]);
        // A set drops duplicates, so equal sizes prove that the alternatives are distinct.
        EXPECT_EQ(QSet<QString>(lists[i]->begin(), lists[i]->end()).size(), lists[i]->size());
    }
    EXPECT_EQ(model->pronunciations({"kat"}, "en", 1).first()->size(), 1);
    EXPECT_FALSE(model->pronunciations({"kat"}, "xx", 3).first());
}

TEST(G2PModelFiles, LoadsOnlyMatchingFiles)
{
    QTemporaryDir dir;
    EXPECT_THROW(G2PModel::load(dir.path(), sonavra::ml::ComputeUnits::cpuOnly), G2PModel::LoadError);
    EXPECT_THROW(G2PModel::load(dir.path() + "/missing", sonavra::ml::ComputeUnits::cpuOnly), G2PModel::LoadError);
    // Empty files whose names differ from the expected ones in case or extension. They must not be
    // taken for the model on a case-sensitive file system.
    for (const QString name : {"G2P_encoder.onnx", "G2P_decoder.onnx", "g2p_encoder.bin", "g2p_decoder.bin"}) {
        QFile file(dir.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(G2PModel::load(dir.path(), sonavra::ml::ComputeUnits::cpuOnly), G2PModel::LoadError);
    for (const QString name : {"g2p_encoder.onnx", "g2p_decoder.onnx"}) {
        QFile file(dir.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a model");
    }
    // Now the names are right but the content is not a model. The test accepts any exception type
    // here, where the checks above insist on LoadError.
    EXPECT_ANY_THROW(G2PModel::load(dir.path(), sonavra::ml::ComputeUnits::cpuOnly));
}
