#pragma once

#include "recording/audio/AudioError.h"
#include "recording/audio/Samples.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <stdexcept>

namespace sonavra {

enum class AudioFileError {
    notFound,     // no file at that path
    unreadable,   // present, but no decoder could open it
};

class AudioFileException : public AudioError
{
public:
    AudioFileException(AudioFileError error, const QString &message);
    AudioFileError error() const { return m_error; }

private:
    AudioFileError m_error;
};

// An audio file open for reading: interleaved float frames at the file's own rate.
class AudioFile
{
public:
    virtual ~AudioFile() = default;
    virtual int sampleRate() const = 0; // Hz
    virtual int channels() const = 0;
    virtual qint64 frames() const = 0;  // length in frames; -1 when the decoder cannot tell
    virtual QString formatName() const = 0;
    // Moves to the first frame; false when the decoder cannot.
    virtual bool rewind() = 0;
    // Reads up to `frames` frames into `interleaved`; 0 at the end, -1 on a read error.
    virtual qint64 read(float *interleaved, qint64 frames) = 0;
};

// The reading side the transcription pipeline depends on, so that it can be given a fake.
class AudioFileReading
{
public:
    virtual ~AudioFileReading() = default;
    // The whole file in the working format (16 kHz mono float), decoded off the caller's thread.
    virtual QCoro::Task<Samples> read(const QString &path) const = 0;
};

// Reads audio files of the common formats: WAV, FLAC, Ogg Vorbis and Opus, AIFF and the other
// formats of libsndfile, and MP3 through libmpg123.
class AudioFileReader : public AudioFileReading
{
public:
    // Throws AudioFileException when the file is missing or cannot be decoded.
    static std::unique_ptr<AudioFile> openFile(const QString &path);

    // Blocking form of read(): open, then convert the whole file.
    static Samples readNow(const QString &path);

    QCoro::Task<Samples> read(const QString &path) const override;
};

} // namespace sonavra
