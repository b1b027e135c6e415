/*
 * Opens an audio file with libsndfile or libmpg123 and hands its samples out as interleaved floats
 * through the AudioFile interface. Each open function settles everything that can fail before it
 * builds the wrapper, so a constructed wrapper holds an open decoder handle and its destructor
 * releases it. On failure the function leaves a reason in why and returns null. Both wrappers
 * count in frames, one sample for each channel, and use -1 for an unknown length and for a failed
 * read.
 */
#include "recording/audio/DecodedAudioFile.h"

#include <QFile>

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace sonavra {

namespace {

class SndfileAudioFile final : public AudioFile
{
public:
    SndfileAudioFile(SNDFILE *file, const SF_INFO &info) : m_file(file), m_info(info) {}
    ~SndfileAudioFile() override { sf_close(m_file); }

    int sampleRate() const override { return m_info.samplerate; }
    int channels() const override { return m_info.channels; }
    // libsndfile reports a stream of unknown length (a FLAC whose header says 0 samples) as
    // SF_COUNT_MAX frames.
    qint64 frames() const override { return m_info.frames == SF_COUNT_MAX ? -1 : m_info.frames; }
    QString formatName() const override
    {
        SF_FORMAT_INFO format{};
        // The mask keeps the container and drops the sample encoding: a 16-bit WAV, 0x010002, is
        // looked up as 0x010000.
        format.format = m_info.format & SF_FORMAT_TYPEMASK;
        if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &format, sizeof(format)) == 0 && format.name)
            return QString::fromLatin1(format.name);
        return QStringLiteral("libsndfile");
    }
    bool rewind() override { return m_info.seekable == 0 || sf_seek(m_file, 0, SEEK_SET) == 0; }
    qint64 read(float *interleaved, qint64 frames) override
    {
        // The count is in frames, so the buffer needs room for frames times channels floats.
        const sf_count_t got = sf_readf_float(m_file, interleaved, frames);
        // Zero frames can mean the end or an error, and only sf_error tells them apart. A short
        // read that still got frames returns them.
        if (got == 0 && sf_error(m_file) != SF_ERR_NO_ERROR)
            return -1;
        return got;
    }

private:
    SNDFILE *m_file;
    SF_INFO m_info;
};

class Mpg123AudioFile final : public AudioFile
{
public:
    Mpg123AudioFile(mpg123_handle *handle, long rate, int channels, qint64 frames)
        : m_handle(handle), m_rate(int(rate)), m_channels(channels), m_frames(frames)
    {}
    ~Mpg123AudioFile() override
    {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
    }

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    qint64 frames() const override { return m_frames; }
    QString formatName() const override { return QStringLiteral("MPEG audio"); }
    bool rewind() override { return mpg123_seek(m_handle, 0, SEEK_SET) >= 0; }
    qint64 read(float *interleaved, qint64 frames) override
    {
        // mpg123_read counts bytes, not frames. In stereo a frame takes 8 bytes, so a request for
        // 1024 frames asks for 8192 bytes, and 4096 bytes done are returned as 512 frames.
        const std::size_t frameBytes = sizeof(float) * std::size_t(m_channels);
        std::size_t done = 0;
        const int result = mpg123_read(m_handle, reinterpret_cast<unsigned char *>(interleaved),
                                       std::size_t(frames) * frameBytes, &done);
        if (result != MPG123_OK && result != MPG123_DONE && done == 0)
            return result == MPG123_DONE ? 0 : -1;
        return qint64(done / frameBytes);
    }

private:
    mpg123_handle *m_handle;
    int m_rate;
    int m_channels;
    qint64 m_frames;
};

// An ID3 tag or an MPEG frame header at the very start. Without that check the decoder finds
// frame headers by chance inside other containers (MOV audio read as noise).
bool looksLikeMpegAudio(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    if (head.size() < 4)
        return false;
    if (head.startsWith("ID3"))
        return true;
    // A plain char may be signed, and 0xFF would then compare as -1, so each byte is made unsigned
    // first.
    const auto b = [&](int i) { return quint8(head[i]); };
    // The header starts with eleven set bits. FF FB 90 passes all four tests, while the FF F1 that
    // starts an ADTS AAC file fails the layer test, as F1 & 06 is 0.
    const bool sync = b(0) == 0xFF && (b(1) & 0xE0) == 0xE0;
    const bool layer = (b(1) & 0x06) != 0;      // layer I, II or III
    const bool bitrate = (b(2) & 0xF0) != 0xF0; // not the forbidden index
    const bool rate = (b(2) & 0x0C) != 0x0C;    // a known sample rate
    return sync && layer && bitrate && rate;
}

} // namespace

std::unique_ptr<AudioFile> openSndfile(const QString &path, QString &why)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file) {
        // There is no handle to ask after a failed open, so the null handle fetches the library's
        // last open error.
        why = QStringLiteral("libsndfile: ") + QString::fromLocal8Bit(sf_strerror(nullptr));
        return nullptr;
    }
    if (info.samplerate <= 0 || info.channels <= 0) {
        sf_close(file);
        why = QStringLiteral("libsndfile: no audio stream");
        return nullptr;
    }
    return std::make_unique<SndfileAudioFile>(file, info);
}

std::unique_ptr<AudioFile> openMpg123(const QString &path, QString &why)
{
    static std::once_flag initialised;
    // Callers on several threads may get here together; call_once makes the others wait until the
    // library is initialised.
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    mpg123_handle *handle = mpg123_new(nullptr, &error);
    if (!handle) {
        why = QStringLiteral("libmpg123: ") + QString::fromLatin1(mpg123_plain_strerror(error));
        return nullptr;
    }
    // Releases the handle on each failing path below. The reason is copied into why before the
    // handle it may come from is deleted.
    auto fail = [&](const char *what) -> std::unique_ptr<AudioFile> {
        why = QStringLiteral("libmpg123: ") + QString::fromLatin1(what);
        mpg123_close(handle);
        mpg123_delete(handle);
        return nullptr;
    };
    // Only accept what really is MPEG audio: no resyncing through arbitrary bytes.
    mpg123_param(handle, MPG123_RESYNC_LIMIT, 0, 0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The default output formats are cleared so that only 32-bit float remains; read() hands the
    // decoder a float buffer and relies on this.
    mpg123_format_none(handle);
    for (const long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (!looksLikeMpegAudio(path))
        return fail("not MPEG audio");
    if (mpg123_open(handle, path.toLocal8Bit().constData()) != MPG123_OK)
        return fail(mpg123_strerror(handle));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
        return fail("not MPEG audio");
    // Narrowed to the one format found, so that samples cannot arrive with another rate or channel
    // count than the wrapper reports.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels, MPG123_ENC_FLOAT_32);
    // Walks through the whole file so that mpg123_length counts real frames; without it the length
    // may be an estimate.
    mpg123_scan(handle);
    const off_t length = mpg123_length(handle);
    return std::make_unique<Mpg123AudioFile>(handle, rate, channels, length > 0 ? qint64(length) : -1);
}

} // namespace sonavra
