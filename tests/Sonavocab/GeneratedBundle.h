#pragma once
// A vocabulary engine bundle made of generated models: the acoustic model hears letters as
// phonemes (<pad> 0, "|" 1, a…z 2…27) and the grapheme-to-phoneme model spells words back.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace sonavocab::test {

inline int64_t letterId(QChar c)
{
    return 2 + (c.unicode() - 'a');
}

inline void runPython(const QStringList& arguments)
{
    QProcess python;
    python.start("/usr/bin/python3", arguments);
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

inline void writeBundle(const QString& bundle)
{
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

// Audio in which each letter of the words is heard for four frames of 320 samples, with a
// pause of ten frames between words.
inline std::vector<float> speech(const QStringList& spoken)
{
    std::vector<float> samples(120000, 0.0f);
    int64_t frame = 10;
    for (const QString& word : spoken) {
        for (QChar c : word) {
            for (int64_t i = frame * 320; i < (frame + 4) * 320; ++i)
                samples[size_t(i)] = 0.1f * float(letterId(c));
            frame += 4;
        }
        frame += 10;
    }
    return samples;
}

} // namespace sonavocab::test
