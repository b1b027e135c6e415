/*
 * Supplies small speech models and audio samples for tests that run a local engine. Models are
 * either generated by a Python script, which borrows the vocabulary of a whisper.cpp test file, or
 * taken from the whisper.cpp tree. Audio comes from a sample file or from a speech synthesizer,
 * and both pass through the same WAV reader. The environment must name the source and third-party
 * folders.
 */
#include "support/transcription/LocalModels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

namespace sonavra::test {

namespace {

QString thirdParty()
{
    return QString::fromLocal8Bit(qgetenv("SONAVRA_THIRD_PARTY")) + "/whisper.cpp-1.9.3";
}

// A fatal assertion returns from this helper only. The caller carries on after a failed program,
// with the failure already recorded.
void run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
}

} // namespace

namespace {

void generateWhisperModel(const QString &path, const WhisperShape &shape, QStringList extra)
{
    // Zero or less leaves the option out, and the script then keeps the tokenizer's own value.
    if (shape.vocabulary > 0)
        extra << "--n-vocab" << QString::number(shape.vocabulary);
    if (shape.textContext > 0)
        extra << "--text-ctx" << QString::number(shape.textContext);
    // The target folder may not exist yet, as with the location of a newly named model.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tool = QString::fromLocal8Bit(qgetenv("SONAVRA_SOURCE_DIR"))
                         + "/tests/support/transcription/make_ggml_model.py";
    const QString tokenizer =
        thirdParty() + (shape.multilingual ? "/models/for-tests-ggml-tiny.bin" : "/models/for-tests-ggml-tiny.en.bin");
    run("/usr/bin/python3",
        QStringList{tool, "--tokenizer", tokenizer, "--out", path, "--state", QString::number(shape.state), "--heads",
                    QString::number(shape.heads), "--layers", QString::number(shape.layers), "--seed",
                    QString::number(shape.seed)}
            + extra);
}

} // namespace

void writeWhisperModel(const QString &path, const WhisperShape &shape)
{
    generateWhisperModel(path, shape, {});
}

void writeSpeakingWhisperModel(const QString &path, const WhisperShape &shape, const QString &sentence)
{
    generateWhisperModel(path, shape, {"--sentence", sentence});
}

Model generatedWhisperModel(const QString &id, const WhisperShape &shape)
{
    Model model = Model::whisperTiny();
    // Id and engine are set before localURL() is asked, so the path belongs to the finished model.
    // It must have a value, as it is dereferenced unchecked.
    model.id = id;
    model.engine = EngineType::ggml;
    writeWhisperModel(*model.localURL(), shape);
    return model;
}

QString parakeetTestModelPath()
{
    return thirdParty() + "/models/for-tests-ggml-parakeet-tdt.bin";
}

// Walks the RIFF chunks to the first "data" chunk. The format chunk is skipped unread, so the
// caller must pass 16 kHz mono 16-bit audio; anything else would be misread without an error.
Samples readWav16k(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return {};
    }
    const QByteArray data = file.readAll();
    // Skips the RIFF tag, the file size and the WAVE tag, 4 bytes each.
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        quint32 size = 0;
        std::memcpy(&size, data.constData() + at + 4, 4);
        if (id == "data") {
            // The stated size is capped by the bytes present: a chunk that claims 1000 bytes with
            // 600 left gives 300 samples of 2 bytes.
            const qsizetype count = std::min<qsizetype>(size, data.size() - at - 8) / 2;
            Samples samples(static_cast<size_t>(count));
            const auto *pcm = reinterpret_cast<const qint16 *>(data.constData() + at + 8);
            // Scales to -1 up to just below 1: -32768 becomes -1.0 and 16384 becomes 0.5.
            for (qsizetype i = 0; i < count; ++i)
                samples[size_t(i)] = float(pcm[i]) / 32768.0f;
            return samples;
        }
        // Chunks are padded to an even length, so one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no data chunk in " << path.toStdString();
    return {};
}

Samples jfkSamples()
{
    return readWav16k(thirdParty() + "/samples/jfk.wav");
}

Samples espeakSamples(const QString &folder, const QString &text)
{
    // Fixed names: a second call with the same folder overwrites the files of the first.
    const QString raw = folder + "/espeak-raw.wav";
    const QString out = folder + "/espeak-16k.wav";
    run("espeak-ng", {"-w", raw, text});
    run("sox", {raw, "-r", "16000", "-c", "1", "-b", "16", out});
    return readWav16k(out);
}

} // namespace sonavra::test
