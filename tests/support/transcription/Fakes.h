#pragma once

#include "support/Await.h"

#include "language-models/LLMStreaming.h"
#include "recording/audio/AudioFileReader.h"
#include "support/ManualClock.h"
#include "transcription/TranscriptionFormatting.h"
#include "transcription/Transcribing.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace sonavra::test {

// A batch transcriber driven by a function; records its calls.
class ScriptedBatchTranscriber : public BatchTranscribing
{
public:
    using Script = std::function<Transcript(const Samples &, const TranscriptionConfig &, int call)>;
    explicit ScriptedBatchTranscriber(Script script) : m_script(std::move(script)) {}

    QCoro::Task<void> prewarm(const Model &model, CancelToken cancel = {}) override;
    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

    QList<qsizetype> chunkSizes;
    QList<TranscriptionConfig> configs;
    QStringList prewarmed;
    // Runs while the transcriber works, e.g. to cancel the take from inside.
    std::function<void()> duringTranscription;

private:
    Script m_script;
};

class FakeReader : public AudioFileReading
{
public:
    QCoro::Task<Samples> read(const QString &path) const override;

    Samples samples;
    std::exception_ptr failure;
    mutable QStringList reads;
};

class FakeFormatter : public TranscriptionFormatting
{
public:
    QCoro::Task<QString> format(QString text, QString language) override;
    QStringList languages;
};

// Streams scripted pieces, then ends normally or with `failure`.
class FakeLLMStreamer : public LLMStreaming
{
public:
    LLMStream stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const override;

    QStringList pieces;
    std::exception_ptr failure;
    mutable QStringList systemPrompts;
    mutable QStringList userMessages;
    mutable int calls = 0;
};

// Captures the app's log lines for the scope's lifetime.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    int count(const QString &needle) const;
};

} // namespace sonavra::test
