/*
 * Feeds ggmlStructureProblem whole, cut and altered model files of both families and checks the
 * text it returns: empty for a file that passes, otherwise a short reason. Real or generated
 * models are read into memory, shortened or changed at fixed byte offsets and written to a
 * temporary folder; smaller files are put together from int32s and whisperHead. The offsets rest
 * on the layout, a four-byte magic followed by 32-bit header fields, so a change of layout has to
 * be followed here.
 */
#include "support/transcription/LocalModels.h"

#include "support/TempDir.h"

#include "platform/speechsdk/GgmlModelFile.h"

#include <QFile>

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include <gtest/gtest.h>

namespace sonavra {
namespace {

using speechsdk::GgmlFamily;
using speechsdk::ggmlStructureProblem;

TEST(GgmlModelFile, WholeFilesPass)
{
    test::IsolatedDirs dirs;
    const QString whisper = dirs.path() + "/w.bin";
    test::writeWhisperModel(whisper, {64, 2, 2, false, 5});
    EXPECT_EQ(ggmlStructureProblem(whisper.toStdString(), GgmlFamily::whisper), "");
    EXPECT_EQ(ggmlStructureProblem(test::parakeetTestModelPath().toStdString(), GgmlFamily::parakeet), "");
}

TEST(GgmlModelFile, TokenizerOnlyAndForeignFilesFail)
{
    const QString tokenizerOnly = QString::fromLocal8Bit(qgetenv("SONAVRA_THIRD_PARTY"))
                                  + "/whisper.cpp-1.9.3/models/for-tests-ggml-tiny.bin";
    // whisper.cpp would load this as an "empty model" and abort on the first decode.
    EXPECT_NE(ggmlStructureProblem(tokenizerOnly.toStdString(), GgmlFamily::whisper), "");
    EXPECT_NE(ggmlStructureProblem(test::parakeetTestModelPath().toStdString(), GgmlFamily::whisper), "");
    EXPECT_NE(ggmlStructureProblem("/nonexistent/model.bin", GgmlFamily::parakeet), "");
}

TEST(GgmlModelFile, CutParakeetFilesFail)
{
    test::IsolatedDirs dirs;
    QFile source(test::parakeetTestModelPath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // 10 bytes end within the second header field, 70 just past the 64-byte header, where the mel
    // filters begin. One byte short is the finest cut there is.
    for (const qsizetype keep : {qsizetype(10), qsizetype(70), whole.size() / 2, whole.size() - 1}) {
        const QString path = dirs.path() + "/cut.bin";
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(whole.left(keep));
        cut.close();
        EXPECT_NE(ggmlStructureProblem(path.toStdString(), GgmlFamily::parakeet), "") << keep;
    }
}

TEST(GgmlModelFile, CutWhisperFilesFail)
{
    test::IsolatedDirs dirs;
    const QString model = dirs.path() + "/w.bin";
    test::writeWhisperModel(model, {64, 2, 1, false, 3});
    QFile source(model);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // The vocabulary follows the magic, the hyper-parameters and 80 x 201 mel filters; its
    // tokens are skipped through the read buffer, the large tensors by seeking.
    constexpr qsizetype vocabularyStart = 4 + 11 * 4 + 8 + 80 * 201 * 4;
    // The header takes 48 bytes, so 30 stops inside it; the filters end at byte 64376, so 40000
    // stops among them; the vocabulary cut falls at 164376. Seeking past the end of a file need
    // not fail, so the last two cuts check that skipped tensors are still found to be short.
    const struct
    {
        const char *where;
        qsizetype keep;
    } cuts[] = {
        {"in the header", 30},
        {"in the mel filters", 40000},
        {"in the vocabulary", vocabularyStart + 100000},
        {"in the tensors", whole.size() / 2},
        {"one byte short", whole.size() - 1},
    };
    for (const auto &cut : cuts) {
        const QString path = dirs.path() + "/cut.bin";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(cut.keep));
        file.close();
        EXPECT_NE(ggmlStructureProblem(path.toStdString(), GgmlFamily::whisper), "") << cut.where;
    }
    EXPECT_EQ(ggmlStructureProblem(model.toStdString(), GgmlFamily::whisper), "");
}

// Lays the values end to end as raw bytes in the machine's own order, four bytes each; the fixed
// offsets below count on that.
QByteArray int32s(std::initializer_list<int32_t> values)
{
    QByteArray out;
    for (int32_t v : values)
        out.append(reinterpret_cast<const char *>(&v), sizeof v);
    return out;
}

// Every call overwrites the same model.bin, so a returned path is good only until the next call.
// The QFile is destroyed on return, which flushes and closes it before the caller hands the path
// to the check.
QString written(const test::IsolatedDirs &dirs, const QByteArray &bytes)
{
    const QString path = dirs.path() + "/model.bin";
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

constexpr int32_t kMagic = 0x67676d6c;

// Magic, hyper-parameters (the smallest vocabulary and text context the decoder works with, one
// mel band), its mel filter and a one-word vocabulary of a whisper file.
QByteArray whisperHead(int32_t state, int32_t ftype)
{
    // State goes in twice, at bytes 12 and 28, for the encoder and the decoder, and ftype at byte
    // 44. After the filter's counts, 1 and 201, come 201 zero floats, then one token of length 1.
    // The tensor table would start right after it.
    return int32s({kMagic, 51864, 1, state, 1, 1, 16, state, 1, 1, 1, ftype}) + int32s({1, 201})
           + QByteArray(201 * 4, '\0') + int32s({1, 1}) + "a";
}

TEST(GgmlModelFile, UnknownWeightTypesAreRefusedNotAborted)
{
    test::IsolatedDirs dirs;
    // Magic, ten hyper-parameters of 1 and the ftype.
    for (const int32_t ftype : {-1, -1000, 4, 5, 6, 29, 999, 1005, INT_MIN}) {
        const QByteArray bytes = int32s({kMagic, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, ftype});
        EXPECT_EQ(ggmlStructureProblem(written(dirs, bytes).toStdString(), GgmlFamily::whisper), "bad hyper-parameters")
            << ftype;
        // Parakeet keeps its ftype in the seventh field, at byte 28, whisper in the eleventh, at
        // byte 44.
        EXPECT_EQ(ggmlStructureProblem(
                      written(dirs, int32s({kMagic, 1, 1, 1, 1, 1, 1, ftype, 1, 1, 1, 1, 1, 1, 0, 0})).toStdString(),
                      GgmlFamily::parakeet),
                  "bad hyper-parameters")
            << ftype;
    }
}

TEST(GgmlModelFile, AParakeetHeaderItsTensorTableDisagreesWithIsRefused)
{
    test::IsolatedDirs dirs;
    QFile source(test::parakeetTestModelPath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // Header fields after the magic: 0 vocabulary, 4 encoder layers, 9 sub-sampling channels,
    // 10 convolution kernel, 11 prediction width, 12 prediction layers.
    const auto field = [&](int index) {
        int32_t value = 0;
        std::memcpy(&value, whole.constData() + 4 + 4 * index, sizeof value);
        return value;
    };
    struct Case
    {
        const char *what;
        int index;
        int32_t value;
        const char *problem;
    };
    // A changed layer count changes how many tensors are expected, so the table comes up short; a
    // changed width keeps the number and breaks a shape. Zero layers and a zero kernel are stopped
    // earlier, by the header check. The kernel grows by 2 so that an odd one stays odd.
    const Case cases[] = {
        {"one encoder layer more", 4, field(4) + 1, "tensor table incomplete"},
        {"one prediction layer more", 12, field(12) + 1, "tensor table incomplete"},
        {"a wider convolution kernel", 10, field(10) + 2, "tensor shape does not match the hyper-parameters"},
        {"a wider prediction network", 11, field(11) * 2, "tensor shape does not match the hyper-parameters"},
        {"one token more", 0, field(0) + 1, "tensor shape does not match the hyper-parameters"},
        {"twice the channels", 9, field(9) * 2, "tensor shape does not match the hyper-parameters"},
        {"no prediction layers", 12, 0, "bad hyper-parameters"},
        {"a kernel of zero", 10, 0, "bad hyper-parameters"},
    };
    for (const Case &c : cases) {
        QByteArray bytes = whole;
        bytes.replace(4 + 4 * c.index, 4, int32s({c.value}));
        EXPECT_EQ(ggmlStructureProblem(written(dirs, bytes).toStdString(), GgmlFamily::parakeet), c.problem) << c.what;
    }
    // A tensor the loader does not make, in place of one it does.
    QByteArray renamed = whole;
    ASSERT_GT(renamed.indexOf("joint.pred.bias"), 0);
    // The new name is as long as the old one, so the rest of the file keeps its place and only the
    // name is wrong.
    renamed.replace("joint.pred.bias", "joint.pred.bixs");
    EXPECT_EQ(ggmlStructureProblem(written(dirs, renamed).toStdString(), GgmlFamily::parakeet), "unexpected tensor");
}

TEST(GgmlModelFile, AShapeProductBeyondAnyModelIsRefused)
{
    test::IsolatedDirs dirs;
    // 2^20 * 2^20 * (2^31 - 1) elements: beyond 64 bits if multiplied before the bound.
    const QByteArray bytes = whisperHead(64, 1) + int32s({3, 1, 0, 1 << 20, 1 << 20, INT_MAX}) + "x";
    // The one tensor entry reads: three dimensions, a name of one byte, type 0, then the extents
    // and the name. 2^40 times about 2^31 is about 2^71, so the running product has to be bounded
    // before each step.
    EXPECT_EQ(ggmlStructureProblem(written(dirs, bytes).toStdString(), GgmlFamily::whisper), "bad tensor shape");
}

// A generated model (state 64, one layer, f16) with one 32-bit field changed.
TEST(GgmlModelFile, TheTensorTableMustBeTheOneTheHyperParametersDescribe)
{
    test::IsolatedDirs dirs;
    const QString source = dirs.path() + "/w.bin";
    test::writeWhisperModel(source, {64, 2, 1, false, 5});
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    struct Case
    {
        const char *what;
        // An initializer_list does not own its elements. Brace-initializing cases in place keeps
        // the backing arrays alive as long as cases itself; a list assigned later from a temporary
        // would dangle.
        std::initializer_list<std::pair<int, int32_t>> fields; // byte offset, new value
        const char *problem;
    };
    // Encoder and decoder fields change in pairs, state at 12 and 28, heads at 16 and 32, layers
    // at 20 and 36, so the two halves still agree and the intended check answers. ftype is at 44:
    // with 2, a state of 8 is less than one 32-value block, while the unchanged 64 makes two whole
    // blocks, so that case gets past the header and fails on the tensor type.
    const Case cases[] = {
        {"whole", {}, ""},
        {"quantised, state not a whole block", {{12, 8}, {28, 8}, {44, 2}}, "bad hyper-parameters"},
        {"heads do not divide the state", {{16, 3}, {32, 3}}, "bad hyper-parameters"},
        {"quantised header over f16 tensors", {{44, 2}}, "tensor type does not match the model's"},
        {"smaller state than the tensors", {{12, 32}, {28, 32}}, "tensor shape does not match the hyper-parameters"},
        {"more layers than the tensors", {{20, 2}, {36, 2}}, "tensor table incomplete"},
    };
    for (const Case &c : cases) {
        QByteArray bytes = whole;
        for (const auto &[offset, value] : c.fields)
            bytes.replace(offset, 4, int32s({value}));
        EXPECT_EQ(ggmlStructureProblem(written(dirs, bytes).toStdString(), GgmlFamily::whisper), c.problem) << c.what;
    }
}

// Files whose tensor table agrees with their header, but whose header whisper.cpp cannot work
// with: each aborted or overwrote memory at load or at the first decode.
TEST(GgmlModelFile, HyperParametersTheDecoderCannotWorkWithAreRefused)
{
    test::IsolatedDirs dirs;
    struct Case
    {
        const char *what;
        test::WhisperShape shape;
        const char *problem;
    };
    // A 0 leaves the size to the model writer: shape(0, 16) passes although a vocabulary of 1 is
    // refused.
    const auto shape = [](int vocabulary, int textContext, bool multilingual = true) {
        test::WhisperShape s{64, 2, 1, multilingual, 5};
        s.vocabulary = vocabulary;
        s.textContext = textContext;
        return s;
    };
    // 50257 text tokens leave no room for the special ones; the accepted 51864 has 1607 more.
    const Case cases[] = {
        {"the smallest English vocabulary", shape(51864, 0, false), ""},
        {"the smallest text context", shape(0, 16), ""},
        {"16 tokens", shape(16, 0), "vocabulary too small for the special tokens"},
        {"1 token", shape(1, 0), "vocabulary too small for the special tokens"},
        {"1000 tokens", shape(1000, 0), "vocabulary too small for the special tokens"},
        {"the text tokens only", shape(50257, 0), "vocabulary too small for the special tokens"},
        {"a text context of 1", shape(0, 1), "text context too small for the prompt"},
        {"a text context of 2", shape(0, 2), "text context too small for the prompt"},
    };
    for (const Case &c : cases) {
        const QString path = dirs.path() + "/shaped.bin";
        test::writeWhisperModel(path, c.shape);
        EXPECT_EQ(ggmlStructureProblem(path.toStdString(), GgmlFamily::whisper), c.problem) << c.what;
    }

    // One header field of whisper.cpp's own Parakeet test model: its mel bands.
    QFile source(test::parakeetTestModelPath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // Byte 24 is header field 5. Any refusal will do here, whichever check gives it.
    for (const int32_t mels : {1, 2, 4, 5, 17, 24}) {
        QByteArray bytes = whole;
        bytes.replace(24, 4, int32s({mels}));
        EXPECT_NE(ggmlStructureProblem(written(dirs, bytes).toStdString(), GgmlFamily::parakeet), "") << mels;
    }
    // Its mel filters and the pre-encoder agree with a header of 24 bands no more than with 16.
    QByteArray filtersToo = whole;
    filtersToo.replace(24, 4, int32s({24}));
    // Byte 64, straight after the header, holds the filters' own band count. With both counts at
    // 24 they agree with each other, so the refusal has to come from what follows them.
    filtersToo.replace(64, 4, int32s({24}));
    EXPECT_NE(ggmlStructureProblem(written(dirs, filtersToo).toStdString(), GgmlFamily::parakeet), "");
}

} // namespace
} // namespace sonavra
