/*
 * Decodes one audio stream of a media file with FFmpeg and delivers interleaved floats at the
 * stream's own rate and channel count. open() builds the chain of source, demuxer and decoder and
 * must succeed before anything is read. read() copies from m_pending; when that is empty,
 * decodeMore() feeds packets to the decoder until append() has converted a frame into it. Opening
 * problems come back as text, while damage met during decoding is thrown as AudioFileException.
 * FFmpeg keeps pointers to m_source and m_deadline, so the object must not move after open().
 */
#include "recording/audio/DecodedAudioFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QFile>

#include <algorithm>
#include <mutex>
#include <vector>

namespace sonavra {

namespace {

// Only containers that hold audio people share. Playlists, concatenation lists and image
// sequences are left out: they open further files or addresses named inside them.
constexpr const char *allowedContainers =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,ogg,aac,mp3,flac,wav,w64,aiff,caf,asf,amr,ape,tta,wv,au,mpc,"
    "mpc8,dsf,dts,ac3,eac3,truehd,mlp,loas,latm";
constexpr int ioBufferBytes = 64 * 1024;
constexpr int maxChannels = 16;
constexpr int maxSampleRate = 768000; // Hz
constexpr int maxConsecutiveBadPackets = 8;

// av_strerror writes a generic text for a code it does not know, so the buffer holds a message in
// either case.
QString averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

// The file is read through our own I/O so that the library never opens anything by name.
int readSource(void *opaque, uint8_t *buffer, int size)
{
    auto *file = static_cast<QFile *>(opaque);
    const qint64 got = file->read(reinterpret_cast<char *>(buffer), size);
    if (got < 0)
        return AVERROR(EIO);
    // FFmpeg expects the end of the data as AVERROR_EOF; a plain 0 is not a valid answer for it.
    if (got == 0)
        return AVERROR_EOF;
    return int(got);
}

// Returns the new absolute position, or -1 when the move is refused. From position 100, SEEK_CUR
// with -150 gives the target -50 and is refused.
int64_t seekSource(void *opaque, int64_t offset, int whence)
{
    auto *file = static_cast<QFile *>(opaque);
    // AVSEEK_SIZE asks for the file size and must leave the position alone.
    if (whence & AVSEEK_SIZE)
        return file->size();
    // FFmpeg may add this flag to whence, and the comparisons below would then match nothing.
    whence &= ~AVSEEK_FORCE;
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target = file->pos() + offset;
    else if (whence == SEEK_END)
        target = file->size() + offset;
    else if (whence != SEEK_SET)
        return -1;
    if (target < 0 || !file->seek(target))
        return -1;
    return target;
}

// FFmpeg polls this during long operations; a nonzero answer makes it abort the one it is in.
int interrupted(void *opaque)
{
    const auto *deadline = static_cast<const DecodeDeadline *>(opaque);
    return deadline->passed() ? 1 : 0;
}

class FfmpegAudioFile final : public AudioFile
{
public:
    explicit FfmpegAudioFile(const QString &path, DecodeDeadline deadline)
        : m_source(path), m_deadline(std::move(deadline))
    {}

    ~FfmpegAudioFile() override
    {
        // This also cleans up after an open() that stopped halfway, as these functions accept
        // pointers that are still null. The demuxer is closed before the I/O context it reads
        // through.
        swr_free(&m_resampler);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
        if (m_io) {
            // The buffer is taken from the context because FFmpeg may have replaced the one that
            // open() allocated.
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
    }

    // Empty on success, else why the file cannot be opened.
    QString open()
    {
        if (!m_source.open(QIODevice::ReadOnly))
            return m_source.errorString();
        auto *buffer = static_cast<unsigned char *>(av_malloc(ioBufferBytes));
        if (!buffer)
            return QStringLiteral("out of memory");
        // The zero makes the context read-only, which is why the write callback is null. From here
        // on the buffer is reached through m_io; until then a failure must free it directly.
        m_io = avio_alloc_context(buffer, ioBufferBytes, 0, &m_source, &readSource, nullptr, &seekSource);
        if (!m_io) {
            av_free(buffer);
            return QStringLiteral("out of memory");
        }
        m_format = avformat_alloc_context();
        if (!m_format)
            return QStringLiteral("out of memory");
        m_format->pb = m_io;
        // Marks m_io as ours, so that closing the format context leaves it for the destructor to
        // free.
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_format->interrupt_callback = AVIOInterruptCB{&interrupted, &m_deadline};
        AVDictionary *options = nullptr;
        av_dict_set(&options, "format_whitelist", allowedContainers, 0);
        // No protocol has the name "none", so a demuxer that tries to open another resource by
        // name is refused.
        av_dict_set(&options, "protocol_whitelist", "none", 0);
        int result = avformat_open_input(&m_format, nullptr, nullptr, &options);
        // The open call leaves the options it did not use in the dictionary, so it is freed on
        // success and on failure.
        av_dict_free(&options);
        if (result < 0)
            return averror(result); // the context is freed by the failed open
        // Some containers do not state the codec details in their header; this reads ahead to fill
        // them in before a stream is chosen.
        if ((result = avformat_find_stream_info(m_format, nullptr)) < 0)
            return averror(result);

        const AVCodec *decoder = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (m_stream < 0 || !decoder)
            return m_stream == AVERROR_DECODER_NOT_FOUND ? QStringLiteral("no decoder for its audio")
                                                         : QStringLiteral("no audio stream");
        // Only the chosen stream is demuxed; the others are dropped before they are read.
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
            if (int(i) != m_stream)
                m_format->streams[i]->discard = AVDISCARD_ALL;
        const AVStream *stream = m_format->streams[m_stream];
        m_codec = avcodec_alloc_context3(decoder);
        if (!m_codec)
            return QStringLiteral("out of memory");
        if ((result = avcodec_parameters_to_context(m_codec, stream->codecpar)) < 0)
            return averror(result);
        m_codec->pkt_timebase = stream->time_base;
        if ((result = avcodec_open2(m_codec, decoder, nullptr)) < 0)
            return averror(result);
        // Read after the decoder is opened, since opening may correct what the container said. The
        // limits below also bound the buffers sized from these values.
        m_rate = m_codec->sample_rate;
        m_channels = m_codec->ch_layout.nb_channels;
        if (m_rate <= 0 || m_rate > maxSampleRate || m_channels <= 0 || m_channels > maxChannels)
            return QStringLiteral("unsupported audio format (%1 Hz, %2 channels)").arg(m_rate).arg(m_channels);
        m_formatName = QString::fromUtf8(m_format->iformat->long_name ? m_format->iformat->long_name
                                                                      : m_format->iformat->name)
                       + QStringLiteral(" / ") + QString::fromUtf8(decoder->name);
        // Needs m_rate, so it has to follow the lines above. Without a declared length trimming
        // stays off and everything decoded is handed out.
        m_frames = declaredFrames(stream);
        m_trimming = m_frames > 0;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!m_packet || !m_frame)
            return QStringLiteral("out of memory");
        return {};
    }

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    qint64 frames() const override { return m_frames; }
    QString formatName() const override { return m_formatName; }
    bool strictLength() const override { return true; }

    bool rewind() override
    {
        // Nothing has been handed out before the first read(), so no seek is needed, and a file
        // that cannot seek can still be read once.
        if (!m_started)
            return true;
        if (av_seek_frame(m_format, m_stream, 0, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Drops frames from the old position and ends the draining state, without which the
        // decoder would take no more packets.
        avcodec_flush_buffers(m_codec);
        m_handedOut = 0;
        // holdAtDeclaredEnd() may have switched trimming off during the last pass, so it is set
        // afresh.
        m_trimming = m_frames > 0;
        m_pending.clear();
        m_pendingOffset = 0;
        m_flushed = false;
        m_ended = false;
        return true;
    }

    qint64 read(float *interleaved, qint64 frames) override
    {
        m_started = true;
        qint64 done = 0;
        while (done < frames) {
            const std::size_t available = pendingFrames();
            std::size_t allowed = available;
            if (m_trimming) {
                // Caps the pending frames at what is left of the declared length. With 1000
                // declared, 900 handed out and 300 pending, 100 are allowed; on the next turn none
                // are, 200 are still pending, and holdAtDeclaredEnd() decides about them.
                allowed = std::size_t(std::max<qint64>(0, std::min<qint64>(qint64(available), m_frames - m_handedOut)));
                if (allowed == 0 && available > 0 && !holdAtDeclaredEnd())
                    continue;
            }
            // Either nothing is pending or the tail was just dropped. In the second case m_ended
            // is set and the loop stops.
            if (allowed == 0) {
                if (m_ended || !decodeMore())
                    break;
                continue;
            }
            const std::size_t take = std::min<std::size_t>(allowed, std::size_t(frames - done));
            const std::size_t values = take * std::size_t(m_channels);
            // Both offsets are in floats: in stereo, 100 frames already done put the next one at
            // float 200.
            std::copy_n(m_pending.begin() + std::ptrdiff_t(m_pendingOffset), values, interleaved + done * m_channels);
            m_pendingOffset += values;
            done += qint64(take);
            m_handedOut += qint64(take);
        }
        return done;
    }

private:
    std::size_t pendingFrames() const { return (m_pending.size() - m_pendingOffset) / std::size_t(m_channels); }

    // At the length the container declares. Encoders pad the last block, and containers say
    // where the audio really ends, so a little more is padding and is dropped; much more
    // means the declaration is wrong, and then everything is handed out. True while held.
    bool holdAtDeclaredEnd()
    {
        // A quarter of a second, but at least 8192 frames: 12000 at 48 kHz, and 8192 at 16 kHz,
        // where a quarter would be only 4000.
        const std::size_t padding = std::size_t(std::max(8192, m_rate / 4));
        while (!m_ended && pendingFrames() <= padding)
            decodeMore();
        if (pendingFrames() > padding) {
            // Stays off until rewind(), so the frames kept here and those that follow go out
            // without a cap.
            m_trimming = false;
            return false;
        }
        m_pending.clear();
        m_pendingOffset = 0;
        return true;
    }

    // Prefers the duration of the stream to that of the whole container, which may cover a longer
    // video. A duration of 90000 in units of 1/90000 s is 48000 frames at 48 kHz; a container
    // duration of 2500000 microseconds is 110250 frames at 44.1 kHz. An unset duration is negative
    // and fails the tests.
    qint64 declaredFrames(const AVStream *stream) const
    {
        if (stream->duration > 0 && stream->time_base.den > 0)
            return av_rescale_q(stream->duration, stream->time_base, AVRational{1, m_rate});
        if (m_format->duration > 0)
            return av_rescale(m_format->duration, m_rate, AV_TIME_BASE);
        return -1;
    }

    // Leaves by exception, so callers need no return after it. A packet or frame still held at
    // that moment is released by the destructor.
    [[noreturn]] void fail(const QString &why) const
    {
        throw AudioFileException(AudioFileError::damaged,
                                 QStringLiteral("Audio file %1 is damaged (%2)").arg(m_source.fileName(), why));
    }

    // Decodes until one frame is pending; false at the end of the stream.
    bool decodeMore()
    {
        for (;;) {
            if (m_deadline.passed())
                return false; // the reader reports the time cap
            // The decoder is emptied before it gets more input, because one packet can yield
            // several frames. EAGAIN means that it wants another packet.
            int result = avcodec_receive_frame(m_codec, m_frame);
            if (result == 0) {
                append(m_frame);
                av_frame_unref(m_frame);
                return true;
            }
            if (result == AVERROR_EOF) {
                m_ended = true;
                return false;
            }
            if (result != AVERROR(EAGAIN))
                fail(averror(result));
            if (m_flushed) {
                m_ended = true;
                return false;
            }
            result = av_read_frame(m_format, m_packet);
            if (result == AVERROR_EOF) {
                // A null packet starts draining: the decoder gives out the frames it still holds
                // and then reports AVERROR_EOF. Without it the last frames would be lost.
                avcodec_send_packet(m_codec, nullptr);
                m_flushed = true;
                continue;
            }
            if (result < 0)
                fail(averror(result));
            if (m_packet->stream_index != m_stream) {
                av_packet_unref(m_packet);
                continue;
            }
            result = avcodec_send_packet(m_codec, m_packet);
            // The decoder keeps its own reference to the data, so ours is dropped at once, before
            // any of the exits below.
            av_packet_unref(m_packet);
            // A stray bad packet is skipped, as players do; a run of them is a damaged file.
            if (result == AVERROR_INVALIDDATA) {
                // Eight bad packets in a row are skipped and the ninth throws; an accepted packet
                // sets the count back to zero.
                if (++m_badPackets > maxConsecutiveBadPackets)
                    fail(averror(result));
                continue;
            }
            if (result < 0 && result != AVERROR(EAGAIN))
                fail(averror(result));
            m_badPackets = 0;
        }
    }

    void append(const AVFrame *frame)
    {
        // The rate and channel count were reported to the caller at opening and size its buffers,
        // so a change cannot be passed on.
        if (frame->sample_rate != m_rate || frame->ch_layout.nb_channels != m_channels)
            fail(QStringLiteral("the audio format changes inside the file"));
        // The converter is built from the first frame, which shows the real sample format, and
        // again if that format changes.
        if (!m_resampler || frame->format != m_resamplerInput) {
            swr_free(&m_resampler);
            AVChannelLayout layout{};
            // The same layout is used for input and output, so channels are neither mixed nor
            // reordered; only the sample format and the interleaving change.
            av_channel_layout_default(&layout, m_channels);
            const int result = swr_alloc_set_opts2(&m_resampler, &layout, AV_SAMPLE_FMT_FLT, m_rate, &layout,
                                                   AVSampleFormat(frame->format), m_rate, 0, nullptr);
            av_channel_layout_uninit(&layout);
            if (result < 0 || swr_init(m_resampler) < 0)
                fail(QStringLiteral("unsupported sample format"));
            m_resamplerInput = frame->format;
        }
        // Storage is reused only when all of it has been handed out; otherwise the new frame goes
        // behind the unread values.
        if (m_pendingOffset >= m_pending.size()) {
            m_pending.clear();
            m_pendingOffset = 0;
        }
        const std::size_t start = m_pending.size();
        // Room for the whole frame, 2048 floats for 1024 stereo samples; the last line cuts it to
        // what was really converted. The output pointer is taken after the resize, which may move
        // the storage.
        m_pending.resize(start + std::size_t(frame->nb_samples) * std::size_t(m_channels));
        auto *out = reinterpret_cast<uint8_t *>(m_pending.data() + start);
        // extended_data is used because planar audio with more than eight channels does not fit
        // into the frame's data array.
        const int converted = swr_convert(m_resampler, &out, frame->nb_samples,
                                          const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        if (converted < 0)
            fail(averror(converted));
        m_pending.resize(start + std::size_t(converted) * std::size_t(m_channels));
    }

    QFile m_source;
    DecodeDeadline m_deadline;
    AVIOContext *m_io = nullptr;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    SwrContext *m_resampler = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_resamplerInput = -1;
    int m_stream = -1;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_frames = -1;
    QString m_formatName;
    std::vector<float> m_pending; // decoded interleaved frames not yet handed out
    // Counted in floats, unlike m_handedOut, which counts frames.
    std::size_t m_pendingOffset = 0;
    qint64 m_handedOut = 0;  // frames read() has returned
    bool m_trimming = false; // the stream ends at the declared length
    int m_badPackets = 0;
    bool m_started = false;
    // The decoder has been told that no packets follow, but frames may still come out of it.
    bool m_flushed = false;
    // The decoder has nothing more to give until rewind().
    bool m_ended = false;
};

} // namespace

std::unique_ptr<AudioFile> openFfmpeg(const QString &path, QString &why, const DecodeDeadline &deadline)
{
    static std::once_flag quiet;
    // The log level belongs to the whole process, so setting it once is enough.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    auto file = std::make_unique<FfmpegAudioFile>(path, deadline);
    const QString failure = file->open();
    // A failed object is destroyed on return, which frees whatever open() had already set up.
    if (!failure.isEmpty()) {
        why = QStringLiteral("FFmpeg: ") + failure;
        return nullptr;
    }
    return file;
}

} // namespace sonavra
