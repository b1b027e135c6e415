#pragma once

#include "support/Await.h"

#include "recording/audio/Samples.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <optional>

namespace sonavra::test {

struct ToolResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a command-line tool to completion (at most two minutes).
ToolResult runTool(const QString &program, const QStringList &arguments);

// Speech made by espeak-ng, written as a WAV file at `path` (its own rate, 22.05 kHz mono).
void makeSpeech(const QString &path, const QString &text);

// The whole file decoded by sox into 16 kHz mono float: an independent reference decoder.
Samples soxDecode16k(const QString &path);

// RMS energy per window of `window` samples.
Samples energyEnvelope(const Samples &samples, std::size_t window = 1600);

// Pearson correlation of two envelopes over their common length.
double correlation(const Samples &a, const Samples &b);

// Runs a task to its end in a nested event loop and returns its result or rethrows its error
// (QCoro::waitFor alone loses exceptions).
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    // Captures run in real time, so allow them far longer than the shared default.
    return sonavra::test::await(std::move(task), 120000);
}

// Location of the speech fixtures shipped with whisper.cpp.
QString jfkWav();

} // namespace sonavra::test
