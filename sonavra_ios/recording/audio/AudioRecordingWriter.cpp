#include "recording/audio/AudioRecordingWriter.h"

#include "foundation/Cancellation.h"
#include "foundation/Log.h"
#include "foundation/records/RecordingState.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioProcessor.h"
#include "foundation/async/RunOn.h"
#include "recording/audio/WavFileWriter.h"
#include "foundation/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace sonavra {

namespace {

constexpr int maxFolderAttempts = 1000;

// The system's reason for the call that just failed ("Read-only file system").
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

struct AudioRecordingWriter::File
{
    WavFileWriter wav{AudioProcessor::targetSampleRate, AudioProcessor::targetChannels};
};

AudioRecordingWriter::FailureError::FailureError(Failure failure)
    : AudioError(QStringLiteral("AudioRecordingWriter.Failure"), qint64(failure),
                 QStringLiteral("The recording could not be written"))
    , m_failure(failure)
{}

AudioRecordingWriter::AudioRecordingWriter(QString recordingsURL, Clock &clock)
    : m_recordingsURL(std::move(recordingsURL)), m_clock(&clock)
{
    m_executor.setMaxThreadCount(1);
    m_executor.setExpiryTimeout(-1);
}

AudioRecordingWriter::~AudioRecordingWriter()
{
    m_executor.waitForDone();
    closeFile();
}

QString AudioRecordingWriter::prepareTakeFolder()
{
    discardNow();
    if (!QDir().mkpath(m_recordingsURL)) {
        const QString reason = systemReason();
        throw AudioFileWriteError(
            QStringLiteral("Cannot create the recordings folder %1: %2").arg(m_recordingsURL, reason), reason);
    }
    // Folder names are whole seconds. A second that is taken (a saved take, or another take of
    // the same second) gives way to the next free one, so no two takes ever share a folder and
    // every name stays a plain number of seconds.
    const qint64 base = m_clock->wallTime().toSecsSinceEpoch();
    QDir parent(m_recordingsURL);
    QString reason;
    for (int attempt = 0; attempt < maxFolderAttempts; ++attempt) {
        const QString name = QString::number(base + attempt);
        if (parent.exists(name) || (m_nameTaken && m_nameTaken(name)))
            continue;
        if (::mkdir(QFile::encodeName(parent.filePath(name)).constData(), 0700) == 0) {
            m_folderURL = parent.filePath(name);
            return *m_folderURL + QLatin1Char('/') + QLatin1String(audioFileName);
        }
        reason = systemReason();
        if (errno != EEXIST)
            break;
    }
    throw AudioFileWriteError(QStringLiteral("Cannot create a take folder in %1: %2").arg(m_recordingsURL, reason),
                              reason);
}

QString AudioRecordingWriter::openNow()
{
    const QString path = prepareTakeFolder();
    auto file = std::make_unique<File>();
    if (!file->wav.open(path)) {
        const QString why = file->wav.errorString();
        discardNow();
        throw AudioFileWriteError(QStringLiteral("Cannot open %1: %2").arg(path, why), why);
    }
    m_file = std::move(file);
    return path;
}

std::optional<QString> AudioRecordingWriter::writeNow(const Samples &samples)
{
    if (samples.empty() || !m_file)
        return std::nullopt;
    // The header is rewritten after every append, so whatever reached the disk is a
    // complete file even if the process ends without finishing the take.
    if (m_file->wav.append(samples) == qint64(samples.size()))
        return std::nullopt;
    const QString reason = m_file->wav.errorString();
    if (!m_didFailWrite)
        Log::write(QStringLiteral("Failed to write recording audio"),
                   LogError::fromText(reason, QStringLiteral("AudioRecordingWriter")));
    m_didFailWrite = true;
    return reason;
}

void AudioRecordingWriter::closeFile()
{
    if (m_file) {
        m_file->wav.close();
        m_file.reset();
    }
}

std::optional<AudioRecordingWriter::FinishedTake> AudioRecordingWriter::finishNow()
{
    if (!m_file) {
        discardNow();
        return std::nullopt;
    }
    FinishedTake take{m_file->wav.path(), m_file->wav.frames(), m_didFailWrite};
    closeFile();
    if (take.frames < 1) {
        const bool failed = m_didFailWrite;
        discardNow();
        if (failed)
            throw FailureError(Failure::writeFailed);
        return std::nullopt;
    }
    m_didFailWrite = false;
    return take;
}

void AudioRecordingWriter::discardNow()
{
    closeFile();
    m_didFailWrite = false;
    if (!m_folderURL)
        return;
    const QString folder = *m_folderURL;
    m_folderURL.reset();
    QDir dir(folder);
    if (dir.exists() && !dir.removeRecursively())
        Log::write(
            QStringLiteral("Failed to discard recording audio"),
            LogError::fromText(QStringLiteral("Cannot remove ") + folder, QStringLiteral("AudioRecordingWriter")));
}

QString AudioRecordingWriter::importAudioNow(const QString &sourcePath)
{
    const QString path = prepareTakeFolder();
    // Names the copy the take is made from, so that a start after a crash can tell a half-made
    // take from a recording: the copy is still there and is transcribed again.
    QSaveFile marker(*m_folderURL + QLatin1Char('/') + QLatin1String(sourceMarkerName));
    if (!marker.open(QIODevice::WriteOnly)
        || !writeWhole(marker, QFile::encodeName(QFileInfo(sourcePath).fileName()))) {
        const QString why = marker.errorString();
        discardNow();
        throw AudioFileWriteError(QStringLiteral("Cannot write in %1: %2").arg(m_recordingsURL, why), why);
    }
    // Block by block from the decoder into the take's file: a long file never sits in memory.
    WavFileWriter wav(AudioProcessor::targetSampleRate, AudioProcessor::targetChannels);
    if (!wav.open(path))
        throw AudioFileWriteError(QStringLiteral("Cannot open %1 for writing: %2").arg(path, wav.errorString()),
                                  wav.errorString());
    AudioFileReader::readBlocksNow(sourcePath, [this, &wav, &path](std::span<const float> block) {
        // A quit does not wait for a long file to be read to its end.
        if (m_importsCancelled.load())
            throw CancelledError();
        if (wav.append(block) != qint64(block.size()))
            throw AudioFileWriteError(QStringLiteral("Cannot write %1: %2").arg(path, wav.errorString()),
                                      wav.errorString());
    });
    const qint64 frames = wav.frames();
    if (!wav.close())
        throw AudioFileWriteError(QStringLiteral("Cannot close %1: %2").arg(path, wav.errorString()),
                                  wav.errorString());
    if (frames < 1)
        throw RecordingError(RecordingError::Code::noVoiceDetected);
    return path;
}

QCoro::Task<QString> AudioRecordingWriter::open()
{
    auto work = [this] { return openNow(); };
    QString path = co_await runOn(&m_executor, std::move(work));
    co_return path;
}

QCoro::Task<std::optional<QString>> AudioRecordingWriter::write(Samples samples)
{
    auto work = [this, samples = std::move(samples)] { return writeNow(samples); };
    std::optional<QString> failure = co_await runOn(&m_executor, std::move(work));
    co_return failure;
}

QCoro::Task<std::optional<AudioRecordingWriter::FinishedTake>> AudioRecordingWriter::finish()
{
    auto work = [this] { return finishNow(); };
    std::optional<FinishedTake> take = co_await runOn(&m_executor, std::move(work));
    co_return take;
}

QCoro::Task<void> AudioRecordingWriter::discard()
{
    auto work = [this] { discardNow(); };
    co_await runOn(&m_executor, std::move(work));
}

QCoro::Task<void> AudioRecordingWriter::releaseFolder()
{
    auto work = [this] { releaseFolderNow(); };
    co_await runOn(&m_executor, std::move(work));
}

QCoro::Task<std::optional<QString>> AudioRecordingWriter::folderURL()
{
    auto work = [this] { return folderURLNow(); };
    std::optional<QString> folder = co_await runOn(&m_executor, std::move(work));
    co_return folder;
}

QCoro::Task<QString> AudioRecordingWriter::importAudio(QString sourcePath)
{
    auto work = [this, sourcePath] { return importAudioNow(sourcePath); };
    QString path = co_await runOn(&m_executor, std::move(work));
    co_return path;
}

} // namespace sonavra
