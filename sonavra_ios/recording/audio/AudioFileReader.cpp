/*
 * Opens an audio file with the first of three decoders that accepts it and delivers its audio as
 * working-format samples, within limits on size, length and time. The core is readBlocksNow: it
 * opens the file, compares the declared length with the limits, then wraps the file in
 * LimitedAudioFile so that the limits also hold for what really arrives while AudioProcessor
 * converts it. readNow collects the blocks and read runs that on a thread pool. One DecodeDeadline
 * spans opening and decoding, so it is created before the file is opened.
 */
#include "recording/audio/AudioFileReader.h"

#include "recording/audio/AudioProcessor.h"
#include "recording/audio/DecodedAudioFile.h"

#include "foundation/async/RunOn.h"

#include <QFileInfo>

#include <algorithm>

namespace sonavra {

namespace {

// Rounds down to whole seconds: 65.9 s gives 1:05 and three hours give 180:00. A rate of zero or
// less gives 0:00 instead of dividing by zero.
QString minutesAndSeconds(qint64 frames, int rate)
{
    const qint64 seconds = rate > 0 ? frames / rate : 0;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Holds one file to the limits while it is read: the decode time and the length of audio.
class LimitedAudioFile final : public AudioFile
{
public:
    // Keeps references to the file and the deadline without owning them, so both must outlive this
    // object.
    LimitedAudioFile(AudioFile &file, QString path, qint64 maxFrames, const DecodeDeadline &deadline)
        : m_file(file), m_path(std::move(path)), m_maxFrames(maxFrames), m_deadline(deadline)
    {}

    int sampleRate() const override { return m_file.sampleRate(); }
    int channels() const override { return m_file.channels(); }
    qint64 frames() const override { return m_file.frames(); }
    QString formatName() const override { return m_file.formatName(); }
    bool rewind() override
    {
        // Without the reset, frames read before a rewind would count twice against the limit.
        m_read = 0;
        return m_file.rewind();
    }
    qint64 read(float *interleaved, qint64 frames) override
    {
        checkTime();
        const qint64 got = m_file.read(interleaved, frames);
        // Checked again when nothing came, so that a decoder giving up after the deadline is
        // reported as timedOut and not taken for the end of the audio.
        if (got <= 0)
            checkTime();
        // Counts delivered frames, since the declared length may be unknown or wrong. Exactly
        // m_maxFrames still passes; one more throws.
        if (got > 0 && (m_read += got) > m_maxFrames)
            throw AudioFileException(AudioFileError::tooLong,
                                     QStringLiteral("Audio file %1 is longer than %2, the longest this reader takes")
                                         .arg(m_path, minutesAndSeconds(m_maxFrames, sampleRate())));
        return got;
    }
    qint64 framesRead() const { return m_read; }

private:
    void checkTime() const
    {
        if (m_deadline.passed())
            throw AudioFileException(AudioFileError::timedOut,
                                     QStringLiteral("Audio file %1 took too long to decode").arg(m_path));
    }

    AudioFile &m_file;
    QString m_path;
    qint64 m_maxFrames;
    const DecodeDeadline &m_deadline;
    qint64 m_read = 0;
};

} // namespace

AudioFileException::AudioFileException(AudioFileError error, const QString &message)
    : AudioError(QStringLiteral("AudioFileError"), qint64(error), message), m_error(error)
{}

// The time starts running at construction. m_clock must be initialised before m_deadline, which
// calls it; the member order in the class ensures that.
DecodeDeadline::DecodeDeadline(const AudioFileLimits &limits)
    : m_clock(limits.clock ? limits.clock : [] { return std::chrono::steady_clock::now(); })
    , m_deadline(m_clock() + limits.maxDecodeTime)
{}

bool DecodeDeadline::passed() const
{
    return m_clock() > m_deadline;
}

std::unique_ptr<AudioFile> AudioFileReader::openFile(const QString &path, const AudioFileLimits &limits,
                                                     const DecodeDeadline &deadline)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw AudioFileException(AudioFileError::notFound, QStringLiteral("No audio file at %1").arg(path));
    if (!info.isReadable())
        throw AudioFileException(AudioFileError::unreadable, QStringLiteral("Audio file %1 is not readable").arg(path));
    if (info.size() == 0)
        throw AudioFileException(AudioFileError::unreadable, QStringLiteral("Audio file %1 is empty").arg(path));
    if (info.size() > limits.maxFileBytes)
        throw AudioFileException(AudioFileError::tooLarge,
                                 QStringLiteral("Audio file %1 is larger than %2 MB, the largest this reader takes")
                                     .arg(path)
                                     .arg(limits.maxFileBytes >> 20));

    QStringList reasons;
    auto sndfile = [](const QString &p, QString &why, const DecodeDeadline &) { return openSndfile(p, why); };
    auto mpg123 = [](const QString &p, QString &why, const DecodeDeadline &) { return openMpg123(p, why); };
    using Opener = std::unique_ptr<AudioFile> (*)(const QString &, QString &, const DecodeDeadline &);
    // The first decoder to return a file wins, so the order matters. The two lambdas adapt their
    // openers to the signature of openFfmpeg, the one that receives the deadline.
    for (Opener open : {Opener(sndfile), Opener(mpg123), Opener(&openFfmpeg)}) {
        QString why;
        if (auto file = open(path, why, deadline))
            return file;
        if (!why.isEmpty())
            reasons << why;
    }
    // Tested before the general failure, because a decoder that ran out of time says nothing about
    // whether the file is readable.
    if (deadline.passed())
        throw AudioFileException(AudioFileError::timedOut,
                                 QStringLiteral("Audio file %1 took too long to open").arg(path));
    throw AudioFileException(AudioFileError::unreadable,
                             QStringLiteral("Cannot decode %1 (%2)").arg(path, reasons.join(QStringLiteral("; "))));
}

Samples AudioFileReader::readNow(const QString &path, const AudioFileLimits &limits)
{
    Samples samples;
    // A header may claim far more than the file holds: beyond ten minutes the array grows as
    // samples really arrive.
    const auto reserve = [&samples](qint64 expected) {
        samples.reserve(std::size_t(std::min<qint64>(expected, AudioProcessor::maxReservedSamples)) + 1);
    };
    readBlocksNow(
        path, [&samples](std::span<const float> block) { samples.insert(samples.end(), block.begin(), block.end()); },
        limits, reserve);
    return samples;
}

void AudioFileReader::readBlocksNow(const QString &path, const std::function<void(std::span<const float>)> &sink,
                                    const AudioFileLimits &limits, const std::function<void(qint64)> &opened)
{
    const DecodeDeadline deadline(limits);
    auto file = openFile(path, limits, deadline);
    const qint64 rate = std::max(file->sampleRate(), 1);
    const qint64 maxFrames = qint64(limits.maxDuration.count()) * rate;
    if (file->frames() > maxFrames)
        throw AudioFileException(
            AudioFileError::tooLong,
            QStringLiteral("Audio file %1 declares %2 of audio, more than the %3 this reader takes")
                .arg(path, minutesAndSeconds(file->frames(), file->sampleRate()),
                     minutesAndSeconds(maxFrames, file->sampleRate())));
    // A header that claims a rate of a few hertz, or a length far beyond its bytes, would have a
    // few kilobytes become hours in the working format: the audio is held to what its size can
    // carry at the leanest rate any speech codec uses.
    const qint64 bytes = QFileInfo(path).size();
    // A 30,000-byte file may carry 30,000 / 50 = 600 s; one of 1,000 bytes would get 20 s and is
    // raised to the 60 s minimum.
    const qint64 carried = std::max<qint64>(minimumCarriedSeconds, bytes / minimumBytesPerSecond);
    // Compares seconds before multiplying, so the product is used only when it cannot exceed
    // maxFrames. The 600 s above at 48000 Hz allow 28,800,000 frames.
    const qint64 maxFramesForSize = std::min(maxFrames, carried > maxFrames / rate ? maxFrames : carried * rate);
    // An unknown length of -1 passes here and is left to LimitedAudioFile to bound. An impossible
    // length counts as damage when it comes from the container's own index.
    if (file->frames() > maxFramesForSize)
        throw AudioFileException(file->strictLength() ? AudioFileError::damaged : AudioFileError::tooLong,
                                 QStringLiteral("Audio file %1 declares %2 of audio in %3 bytes, more than a file of "
                                                "that size holds (%4 at most)")
                                     .arg(path, minutesAndSeconds(file->frames(), file->sampleRate()))
                                     .arg(bytes)
                                     .arg(minutesAndSeconds(maxFramesForSize, file->sampleRate())));
    // Scales the length to the working rate: 480,000 frames at 48000 Hz promise 160,000 samples at
    // 16 kHz. It is an estimate from the header, and fewer samples may arrive.
    if (opened && file->frames() > 0)
        opened(qint64(double(AudioProcessor::targetSampleRate) / double(file->sampleRate()) * double(file->frames())));
    LimitedAudioFile limited(*file, path, maxFramesForSize, deadline);
    AudioProcessor::convertSamples(limited, sink);
    // The sink already has every decoded block at this point, so a caller that stores them as they
    // come holds partial audio when this throws.
    if (file->strictLength() && file->frames() > 0) {
        // Encoders pad and trim a little; a second or a twentieth short is still whole.
        const qint64 slack = std::max<qint64>(file->sampleRate(), file->frames() / 20);
        if (limited.framesRead() + slack < file->frames())
            throw AudioFileException(AudioFileError::damaged,
                                     QStringLiteral("Audio file %1 is damaged: it holds %2 of the %3 it declares")
                                         .arg(path, minutesAndSeconds(limited.framesRead(), file->sampleRate()),
                                              minutesAndSeconds(file->frames(), file->sampleRate())));
    }
}

QCoro::Task<Samples> AudioFileReader::read(const QString &path) const
{
    // The work holds its own copies of the path and limits, and readNow is static, so the job does
    // not depend on this reader staying alive.
    auto work = [path, limits = m_limits] { return readNow(path, limits); };
    Samples samples = co_await runOn(QThreadPool::globalInstance(), std::move(work));
    co_return samples;
}

std::unique_ptr<AudioFile> AudioFileReader::openWorkingFormat(const QString &path) const
{
    std::unique_ptr<AudioFile> file;
    try {
        file = openFile(path, m_limits);
    } catch (const AudioFileException &) {
        return nullptr; // read() reports the same failure
    }
    const qint64 maxFrames = qint64(m_limits.maxDuration.count()) * 16000;
    // Nothing is converted here, so rate and channel count must match exactly. An unknown length
    // is refused too, because it cannot be compared with the limit (172,800,000 frames for the
    // default three hours).
    if (file->sampleRate() != 16000 || file->channels() != 1 || file->frames() <= 0 || file->frames() > maxFrames)
        return nullptr;
    return file;
}

} // namespace sonavra
