/*
 * Writes a small model bundle to disk through two Python generators and synthesises audio that its
 * acoustic model can read. letterId gives the numbers used by both the vocabulary file and the
 * audio. A letter is carried only by its sample level, so writeBundle and speech must be given the
 * same step.
 */
#include "support/vocabulary/GeneratedBundle.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace sonavocab::test {

int64_t letterId(QChar c)
{
    return 2 + (c.unicode() - 'a');
}

QString generators()
{
    return qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/support/vocabulary/";
}

void runPython(const QStringList& arguments)
{
    QProcess python;
    python.start("/usr/bin/python3", arguments);
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

void writeBundle(const QString& bundle, double step)
{
    runPython({generators() + "make_acoustic_model.py", bundle + "/acoustic.onnx", "28", QString::number(step)});
    runPython({generators() + "make_g2p_model.py", bundle});
    QJsonObject vocab{{"<pad>", 0}, {"|", 1}};
    for (char c = 'a'; c <= 'z'; ++c)
        vocab.insert(QString(QChar(c)), qint64(letterId(QChar(c))));
    QFile file(bundle + "/vocab.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(vocab).toJson());
}

std::vector<float> speech(const QStringList& spoken, double step)
{
    // The buffer holds 120000 / 320 = 375 frames, so the ten leading frames, four per letter and
    // ten between words must fit in that.
    std::vector<float> samples(120000, 0.0f);
    int64_t frame = 10;
    for (const QString& word : spoken) {
        for (QChar c : word) {
            // An opening "a" has id 2, so at step 0.1 it fills samples 3200 to 4479 with 0.2.
            for (int64_t i = frame * 320; i < (frame + 4) * 320; ++i)
                samples[size_t(i)] = float(step) * float(letterId(c));
            frame += 4;
        }
        frame += 10;
    }
    return samples;
}

} // namespace sonavocab::test
