/*
 * Audio helpers for tests: they run outside programs to make or decode sound and reduce sample
 * buffers to figures that can be compared. makeSpeech and soxDecode16k both go through runTool,
 * which reports failure in its result rather than failing the test, so they check the exit code
 * themselves. Feeding the output of energyEnvelope to correlation compares two recordings by
 * loudness over time instead of sample by sample.
 */
#include "support/audio/AudioTestTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

namespace sonavra::test {

ToolResult runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    // A program that cannot start keeps the initial exitCode of -1, so callers see it as a failure
    // with the reason in err.
    if (!process.waitForStarted(10000)) {
        result.err = program + QStringLiteral(" did not start");
        return result;
    }
    // A tool that reads stdin gets end of file here instead of waiting for input.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

void makeSpeech(const QString &path, const QString &text)
{
    const ToolResult r = runTool(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), path, text});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

Samples soxDecode16k(const QString &path)
{
    // Opening the file only reserves a unique name for sox to write to; the object deletes it when
    // this function returns.
    QTemporaryFile raw(QDir::tempPath() + QStringLiteral("/sonavra-sox-XXXXXX.f32"));
    raw.open();
    raw.close();
    const ToolResult r = runTool(QStringLiteral("sox"),
                                 {path, QStringLiteral("-t"), QStringLiteral("f32"), QStringLiteral("-r"),
                                  QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"), raw.fileName()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile file(raw.fileName());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    // The division drops trailing bytes that make no whole float: 10 bytes give 2 samples.
    Samples out(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(float));
    return out;
}

Samples energyEnvelope(const Samples &samples, std::size_t window)
{
    Samples out;
    // Only full windows count: 4000 samples with a window of 1600 give 2 values, and the last 800
    // are left out.
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += double(samples[i]) * samples[i];
        out.push_back(float(std::sqrt(sum / double(window))));
    }
    return out;
}

double correlation(const Samples &a, const Samples &b)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 2)
        return 0;
    const double ma = std::accumulate(a.begin(), a.begin() + std::ptrdiff_t(n), 0.0) / double(n);
    const double mb = std::accumulate(b.begin(), b.begin() + std::ptrdiff_t(n), 0.0) / double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // A constant input has no variance, so the result is 0 rather than a division by zero.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

QString jfkWav()
{
    return QString::fromLocal8Bit(qgetenv("SONAVRA_THIRD_PARTY"))
           + QStringLiteral("/whisper.cpp-1.9.3/samples/jfk.wav");
}

} // namespace sonavra::test
