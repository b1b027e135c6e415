#pragma once

#include "recording/audio/AudioError.h"
#include "recording/audio/Samples.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <span>
#include <memory>
#include <stdexcept>

namespace sonavra {

enum class AudioFileError {
    notFound,   // no file at that path
    unreadable, // present, but no decoder could open it
    damaged,    // opened, but its audio breaks off or holds far less than it declares
    tooLarge,   // the file is bigger than the reader accepts
    tooLong,    // its audio is longer than the reader accepts
    timedOut,   // decoding took longer than the reader allows for one file
};

class AudioFileException : public AudioError
{
public:
    AudioFileException(AudioFileError error, const QString &message);
    AudioFileError error() const { return m_error; }

private:
    AudioFileError m_error;
};

// What one file may cost: reading stops with a clear error beyond these.
struct AudioFileLimits
{
    qint64 maxFileBytes = qint64(4) << 30;                              // bytes on disk
    std::chrono::seconds maxDuration = std::chrono::hours(3);           // of audio
    std::chrono::milliseconds maxDecodeTime = std::chrono::minutes(10); // wall clock for one file
    // Besides maxDuration, a file holds at most its size at minimumBytesPerSecond, and never
    // less than minimumCarriedSeconds.
    // The clock the decode time is measured on; the steady clock when empty.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

// The leanest speech codecs carry about 100 bytes a second; half that still bounds the work.
inline constexpr qint64 minimumBytesPerSecond = 50;
inline constexpr qint64 minimumCarriedSeconds = 60;

// The moment a file's decoding must have ended.
class DecodeDeadline
{
public:
    explicit DecodeDeadline(const AudioFileLimits &limits = {});
    bool passed() const;

private:
    std::function<std::chrono::steady_clock::time_point()> m_clock;
    std::chrono::steady_clock::time_point m_deadline;
};

// An audio file open for reading: interleaved float frames at the file's own rate.
class AudioFile
{
public:
    virtual ~AudioFile() = default;
    virtual int sampleRate() const = 0; // Hz
    virtual int channels() const = 0;
    virtual qint64 frames() const = 0; // length in frames; -1 when the decoder cannot tell
    virtual QString formatName() const = 0;
    // Moves to the first frame; false when the decoder cannot.
    virtual bool rewind() = 0;
    // Reads up to `frames` frames into `interleaved`; 0 at the end, -1 on a read error.
    virtual qint64 read(float *interleaved, qint64 frames) = 0;
    // True when frames() comes from the container's own index, so that a stream ending far
    // short of it means the file was cut off; false where the decoder measures what is there.
    virtual bool strictLength() const { return false; }
};

// The reading side the transcription pipeline depends on, so that it can be given a fake.
class AudioFileReading
{
public:
    virtual ~AudioFileReading() = default;
    // The whole file in the working format (16 kHz mono float), decoded off the caller's thread.
    virtual QCoro::Task<Samples> read(const QString &path) const = 0;
    // The file open for reading in blocks when it is already in the working format and within
    // the limits, so that a long take need not be held whole; none otherwise (then read()).
    virtual std::unique_ptr<AudioFile> openWorkingFormat(const QString &) const { return nullptr; }
};

// Reads audio files of the common formats: WAV, FLAC, Ogg Vorbis and Opus, AIFF and the other
// formats of libsndfile; MP3 through libmpg123; M4A/AAC, MP4 and MOV audio, WebM and Matroska
// (Opus, Vorbis) and the rest of what people share through FFmpeg's libraries. Every file is
// decoded in blocks within the limits; a damaged or hostile one is an AudioFileException.
class AudioFileReader : public AudioFileReading
{
public:
    explicit AudioFileReader(AudioFileLimits limits = {}) : m_limits(std::move(limits)) {}

    // Throws AudioFileException when the file is missing, too large or cannot be decoded.
    static std::unique_ptr<AudioFile> openFile(const QString &path, const AudioFileLimits &limits = {},
                                               const DecodeDeadline &deadline = DecodeDeadline());

    // Blocking form of read(): open, then convert the whole file.
    static Samples readNow(const QString &path, const AudioFileLimits &limits = {});
    // The same checks, with each block of working-format samples handed to `sink` as it is
    // decoded, so that nothing holds the whole file. `opened` learns, before the first block,
    // how many working-format samples the file's header promises (0 when it cannot tell).
    static void readBlocksNow(const QString &path, const std::function<void(std::span<const float>)> &sink,
                              const AudioFileLimits &limits = {}, const std::function<void(qint64)> &opened = {});

    QCoro::Task<Samples> read(const QString &path) const override;
    std::unique_ptr<AudioFile> openWorkingFormat(const QString &path) const override;

private:
    AudioFileLimits m_limits;
};

} // namespace sonavra
