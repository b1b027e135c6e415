/*
 * Streams float samples to a WAV file whose header is rewritten in place. open() truncates the
 * file and lays down a header for zero frames, append() writes samples behind it and refreshes the
 * sizes, and close(), which the destructor also calls, does so a last time. m_frames counts the
 * whole frames written and drives both the sizes in the header and the offsets in append().
 */
#include "recording/audio/WavFileWriter.h"

#include <QByteArray>
#include <QtEndian>

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace sonavra {

namespace {

// Lowest byte first: 0x1234 in two bytes becomes 34 12.
void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

WavFileWriter::WavFileWriter(int sampleRate, int channels) : m_sampleRate(sampleRate), m_channels(channels) {}

WavFileWriter::~WavFileWriter()
{
    close();
}

bool WavFileWriter::open(const QString &path)
{
    close();
    m_file.setFileName(path);
    m_frames = 0;
    m_failure.clear();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        noteFailure();
        return false;
    }
    // A file whose header could not be written is removed again; m_failure still holds the reason.
    if (!writeHeader()) {
        m_file.close();
        m_file.remove();
        return false;
    }
    return true;
}

bool WavFileWriter::writeHeader()
{
    const quint32 bytesPerFrame = quint32(m_channels) * 4;
    const quint64 dataBytes = quint64(m_frames) * bytesPerFrame;
    QByteArray header;
    header.reserve(int(headerBytes));
    header.append("RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 bytes: 100 mono frames are 400 data
    // bytes, giving 400 + 58 - 8 = 450.
    putLe(header, quint32(dataBytes + headerBytes - 8), 4);
    header.append("WAVE", 4);
    header.append("fmt ", 4);
    putLe(header, 18, 4);
    putLe(header, 3, 2); // IEEE float
    putLe(header, quint32(m_channels), 2);
    putLe(header, quint32(m_sampleRate), 4);
    putLe(header, quint32(m_sampleRate) * bytesPerFrame, 4);
    putLe(header, bytesPerFrame, 2);
    putLe(header, 32, 2);
    putLe(header, 0, 2); // no extension
    header.append("fact", 4);
    putLe(header, 4, 4);
    putLe(header, quint32(m_frames), 4);
    header.append("data", 4);
    putLe(header, quint32(dataBytes), 4);
    const qint64 end = m_file.pos();
    if (!m_file.seek(0) || m_file.write(header) != header.size()) {
        noteFailure();
        return false;
    }
    // Returns to the end of the data, where the next append writes. On the first call end is 0, so
    // the maximum puts the position at byte 58, just behind the new header.
    const bool ok = m_file.seek(std::max(end, headerBytes)) && m_file.flush();
    if (!ok)
        noteFailure();
    return ok;
}

void WavFileWriter::noteFailure()
{
    if (!m_failure.isEmpty())
        return;
    // A short write leaves the reason in errno even where the device reports none.
    m_failure = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                       : QString::fromLocal8Bit(std::strerror(errno));
}

qint64 WavFileWriter::append(std::span<const float> interleaved)
{
    if (!m_file.isOpen() || interleaved.empty())
        return 0;
    // Samples that do not fill a frame are left out: 7 stereo samples make 3 frames.
    const std::size_t frames = interleaved.size() / std::size_t(m_channels);
    QByteArray bytes(qsizetype(frames * std::size_t(m_channels) * 4), Qt::Uninitialized);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), interleaved.data(), std::size_t(bytes.size()));
    } else {
        for (std::size_t i = 0; i < frames * std::size_t(m_channels); ++i)
            qToLittleEndian(std::bit_cast<quint32>(interleaved[i]), bytes.data() + 4 * i);
    }
    const qint64 bytesPerFrame = qint64(m_channels) * 4;
    const qint64 start = headerBytes + m_frames * bytesPerFrame;
    qint64 written = m_file.write(bytes);
    m_file.flush();
    if (written != bytes.size())
        noteFailure();
    if (written < 0)
        written = 0;
    const qint64 whole = written / bytesPerFrame;
    // A stereo frame is 8 bytes, so if 20 bytes were written, 2 frames count and the file is cut
    // back to start + 16.
    if (written != whole * bytesPerFrame) {
        m_file.resize(start + whole * bytesPerFrame);
        m_file.seek(start + whole * bytesPerFrame);
    }
    m_frames += whole;
    writeHeader();
    return whole;
}

bool WavFileWriter::close()
{
    if (!m_file.isOpen())
        return true;
    const bool ok = writeHeader();
    m_file.close();
    // Closing can fail too, so the file's error is read after it.
    return ok && m_file.error() == QFileDevice::NoError;
}

} // namespace sonavra
