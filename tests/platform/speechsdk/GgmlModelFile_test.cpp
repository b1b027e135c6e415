#include "support/transcription/LocalModels.h"

#include "support/TempDir.h"

#include "platform/speechsdk/GgmlModelFile.h"

#include <QFile>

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
    for (const qsizetype keep : {qsizetype(10), qsizetype(70), whole.size() / 2, whole.size() - 1}) {
        const QString path = dirs.path() + "/cut.bin";
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(whole.left(keep));
        cut.close();
        EXPECT_NE(ggmlStructureProblem(path.toStdString(), GgmlFamily::parakeet), "") << keep;
    }
}

} // namespace
} // namespace sonavra
