#include "support/transcription/Fakes.h"

#include "foundation/Cancellation.h"
#include "foundation/async/Channel.h"
#include "support/ScriptedStream.h"

#include <QMutex>
#include <QtGlobal>

#include <memory>

namespace sonavra::test {

QCoro::Task<void> ScriptedBatchTranscriber::prewarm(const Model &model, CancelToken)
{
    prewarmed.append(model.id);
    co_return;
}

QCoro::Task<Transcript> ScriptedBatchTranscriber::transcribe(const Model &, Samples samples, TranscriptionConfig config,
                                                             CancelToken cancel)
{
    // Taken before the append, so the script sees 0 for the first call, 1 for the second.
    const int call = int(chunkSizes.size());
    chunkSizes.append(qsizetype(samples.size()));
    configs.append(config);
    if (duringTranscription)
        duringTranscription();
    // Checked after the hook, so a cancel made inside it ends this same call, before the script
    // runs.
    if (cancel.isCancelled())
        throw CancelledError();
    co_return m_script(samples, config, call);
}

QCoro::Task<Samples> FakeReader::read(const QString &path) const
{
    reads.append(path);
    if (failure)
        std::rethrow_exception(failure);
    co_return samples;
}

QCoro::Task<QString> FakeFormatter::format(QString text, QString language)
{
    languages.append(language);
    co_return text.trimmed();
}

LLMStream FakeLLMStreamer::stream(const Model &, const QString &systemPrompt, const QString &userMessage) const
{
    ++calls;
    systemPrompts.append(systemPrompt);
    userMessages.append(userMessage);
    return scriptedStream(pieces, failure);
}

namespace {
QMutex captureMutex;
QStringList *captured = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The lock ends with this block: the earlier handler runs unlocked and may itself log
        // without blocking on this mutex.
        QMutexLocker lock(&captureMutex);
        if (captured)
            captured->append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

// Captures share one list and one saved handler, so their lifetimes must not overlap.
LogCapture::LogCapture()
{
    // Held across the install: a line logged at once by another thread waits until the saved
    // handler is set.
    QMutexLocker lock(&captureMutex);
    captured = new QStringList;
    previousHandler = qInstallMessageHandler(captureLine);
}

LogCapture::~LogCapture()
{
    // The handler is put back before the list is deleted; a late call that still gets in finds
    // null under the lock and only forwards its line.
    qInstallMessageHandler(previousHandler);
    QMutexLocker lock(&captureMutex);
    delete captured;
    captured = nullptr;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&captureMutex);
    return captured ? *captured : QStringList();
}

int LogCapture::count(const QString &needle) const
{
    // Counts lines, not occurrences: a line that holds the needle twice adds 1.
    int n = 0;
    for (const QString &line : lines())
        n += line.contains(needle) ? 1 : 0;
    return n;
}

} // namespace sonavra::test
