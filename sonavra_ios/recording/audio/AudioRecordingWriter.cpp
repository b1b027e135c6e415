#include "recording/audio/AudioRecordingWriter.h"

#include "foundation/Log.h"
#include "foundation/records/RecordingState.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioProcessor.h"
#include "recording/audio/OffThread.h"

#include <QDateTime>
#include <QDir>

#include <sndfile.h>

namespace sonavra {

namespace {

constexpr int maxFolderAttempts = 1000;

} // namespace

struct AudioRecordingWriter::File
{
    SNDFILE *handle = nullptr;
    QString path;
    qint64 frames = 0;
};

AudioRecordingWriter::FailureError::FailureError(Failure failure)
    : AudioError(QStringLiteral("AudioRecordingWriter.Failure"), qint64(failure),
                 QStringLiteral("The recording could not be written"))
    , m_failure(failure)
{
}

AudioRecordingWriter::AudioRecordingWriter(QString recordingsURL, std::function<qint64()> clock)
    : m_recordingsURL(std::move(recordingsURL))
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentSecsSinceEpoch(); })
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
    if (!QDir().mkpath(m_recordingsURL))
        throw AudioFileWriteError(QStringLiteral("Cannot create the recordings folder %1").arg(m_recordingsURL));
    // Folder names have a resolution of one second. A name that is taken (a saved take of the
    // same second) gets a suffix, so no saved recording is ever overwritten.
    const QString base = QString::number(m_clock());
    QDir parent(m_recordingsURL);
    for (int attempt = 1; attempt <= maxFolderAttempts; ++attempt) {
        const QString name = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (parent.exists(name))
            continue;
        if (parent.mkdir(name)) {
            m_folderURL = parent.filePath(name);
            return *m_folderURL + QLatin1Char('/') + QLatin1String(audioFileName);
        }
    }
    throw AudioFileWriteError(QStringLiteral("Cannot create a take folder in %1").arg(m_recordingsURL));
}

QString AudioRecordingWriter::openNow()
{
    const QString path = prepareTakeFolder();
    SF_INFO info{};
    info.samplerate = AudioProcessor::targetSampleRate;
    info.channels = AudioProcessor::targetChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE *handle = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!handle) {
        const QString why = QString::fromLocal8Bit(sf_strerror(nullptr));
        discardNow();
        throw AudioFileWriteError(QStringLiteral("Cannot open %1: %2").arg(path, why));
    }
    // Keep the header current after every write, so the file stays readable whatever happens
    // to the process later.
    sf_command(handle, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    m_file = std::make_unique<File>();
    m_file->handle = handle;
    m_file->path = path;
    return path;
}

void AudioRecordingWriter::writeNow(const Samples &samples)
{
    if (samples.empty() || !m_file)
        return;
    const sf_count_t count = sf_count_t(samples.size());
    const sf_count_t written = sf_writef_float(m_file->handle, samples.data(), count);
    if (written > 0)
        m_file->frames += written;
    if (written != count) {
        if (!m_didFailWrite)
            Log::write(QStringLiteral("Failed to write recording audio"),
                       LogError::fromText(QString::fromLocal8Bit(sf_strerror(m_file->handle)),
                                          QStringLiteral("AudioRecordingWriter")));
        m_didFailWrite = true;
    }
}

void AudioRecordingWriter::closeFile()
{
    if (m_file) {
        sf_close(m_file->handle);
        m_file.reset();
    }
}

std::optional<AudioRecordingWriter::FinishedTake> AudioRecordingWriter::finishNow()
{
    if (!m_file) {
        discardNow();
        return std::nullopt;
    }
    FinishedTake take{m_file->path, m_file->frames, m_didFailWrite};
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
        Log::write(QStringLiteral("Failed to discard recording audio"),
                   LogError::fromText(QStringLiteral("Cannot remove ") + folder, QStringLiteral("AudioRecordingWriter")));
}

QString AudioRecordingWriter::importAudioNow(const QString &sourcePath)
{
    const QString path = prepareTakeFolder();
    const Samples samples = AudioFileReader::readNow(sourcePath);
    if (samples.empty())
        throw RecordingError(RecordingError::Code::noVoiceDetected);
    AudioProcessor::writeSamples(samples, path);
    return path;
}

QCoro::Task<QString> AudioRecordingWriter::open()
{
    auto work = [this] { return openNow(); };
    QString path = co_await runOn(&m_executor, std::move(work));
    co_return path;
}

QCoro::Task<void> AudioRecordingWriter::write(Samples samples)
{
    auto work = [this, samples = std::move(samples)] { writeNow(samples); };
    co_await runOn(&m_executor, std::move(work));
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
