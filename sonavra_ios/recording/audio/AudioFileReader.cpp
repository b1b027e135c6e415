#include "recording/audio/AudioFileReader.h"

#include "recording/audio/AudioProcessor.h"
#include "recording/audio/DecodedAudioFile.h"

#include "foundation/OffThread.h"

#include <QFileInfo>

namespace sonavra {

AudioFileException::AudioFileException(AudioFileError error, const QString &message)
    : AudioError(QStringLiteral("AudioFileError"), qint64(error), message)
    , m_error(error)
{
}

std::unique_ptr<AudioFile> AudioFileReader::openFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw AudioFileException(AudioFileError::notFound, QStringLiteral("No audio file at %1").arg(path));
    if (!info.isReadable())
        throw AudioFileException(AudioFileError::unreadable, QStringLiteral("Audio file %1 is not readable").arg(path));

    QStringList reasons;
    for (auto open : {&openSndfile, &openMpg123}) {
        QString why;
        if (auto file = open(path, why))
            return file;
        if (!why.isEmpty())
            reasons << why;
    }
    throw AudioFileException(AudioFileError::unreadable,
                             QStringLiteral("Cannot decode %1 (%2)").arg(path, reasons.join(QStringLiteral("; "))));
}

Samples AudioFileReader::readNow(const QString &path)
{
    auto file = openFile(path);
    return AudioProcessor::readSamples(*file);
}

QCoro::Task<Samples> AudioFileReader::read(const QString &path) const
{
    auto work = [path] { return readNow(path); };
    Samples samples = co_await runOn(QThreadPool::globalInstance(), std::move(work));
    co_return samples;
}

} // namespace sonavra
