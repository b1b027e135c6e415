#pragma once

#include <QFile>
#include <QString>

#include <span>

namespace sonavra {

// Writes a 32-bit float WAV file (format 3, with its cbSize and fact chunk) and keeps the
// header's sizes current after every append, so the file on disk is complete at all times.
class WavFileWriter
{
public:
    WavFileWriter(int sampleRate, int channels);
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter &) = delete;
    WavFileWriter &operator=(const WavFileWriter &) = delete;

    // False, with errorString(), when the file cannot be created.
    bool open(const QString &path);
    // Appends interleaved frames; returns the whole frames that reached the file. A short
    // write is cut back to the last whole frame so later appends stay aligned.
    qint64 append(std::span<const float> interleaved);
    bool close();

    bool isOpen() const { return m_file.isOpen(); }
    qint64 frames() const { return m_frames; }
    QString path() const { return m_file.fileName(); }
    // The system's reason for the first failure ("No space left on device"), kept across the
    // seeks that follow it, which would otherwise clear it.
    QString errorString() const { return m_failure.isEmpty() ? m_file.errorString() : m_failure; }

    static constexpr qint64 headerBytes = 58;

private:
    bool writeHeader();
    void noteFailure();

    QFile m_file;
    int m_sampleRate;
    int m_channels;
    qint64 m_frames = 0;
    QString m_failure;
};

} // namespace sonavra
