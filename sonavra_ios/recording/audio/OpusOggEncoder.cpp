/*
 * Turns mono float samples into a complete Ogg Opus stream collected in m_output. encode() submits
 * two header packets, then cuts the samples into 20 ms frames, which encodeFrame() compresses and
 * submit() packs into Ogg pages. The granule position, packet number and output run on and are
 * never reset, which is why one object makes one stream.
 */
#include "recording/audio/OpusOggEncoder.h"

#include <QRandomGenerator>
#include <QString>

#include <ogg/ogg.h>
#include <opus/opus.h>

#include <algorithm>
#include <cstring>

namespace sonavra {

namespace {

const char *errorName(OpusOggEncoder::EncodeError error)
{
    switch (error) {
    case OpusOggEncoder::EncodeError::encoderCreateFailed:
        return "Opus encoder creation failed";
    case OpusOggEncoder::EncodeError::encodeFailed:
        return "Opus encoding failed";
    case OpusOggEncoder::EncodeError::streamInitFailed:
        return "Ogg stream initialisation failed";
    case OpusOggEncoder::EncodeError::packetInFailed:
        return "Ogg packet submission failed";
    }
    return "Opus error";
}

// Appends the lowest bytes first, whatever the byte order of the machine: 312 in two bytes is 38
// 01 in hex.
void putLe(QByteArray &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

OpusOggEncoder::Exception::Exception(EncodeError error, std::int32_t status)
    : AudioError(QStringLiteral("OpusOggEncoder.EncodeError"), qint64(error),
                 QStringLiteral("%1 (%2)").arg(QString::fromLatin1(errorName(error))).arg(status))
    , m_error(error)
    , m_status(status)
{}

// Defined here so that the header needs no libogg include.
struct OpusOggEncoder::Ogg
{
    ogg_stream_state stream;
    bool initialised = false;
};

// At 16 kHz a frame has 320 samples and steps the granule by 320 * 48000 / 16000 = 960. The guards
// against zero and negative rates let such a value reach libopus, which refuses it, without a
// division by zero or a huge buffer before that.
OpusOggEncoder::OpusOggEncoder(int sampleRate)
    : m_ogg(std::make_unique<Ogg>())
    , m_sampleRate(sampleRate)
    , m_frameSize(sampleRate * 20 / 1000)
    , m_frameSamples48k(sampleRate > 0 ? m_frameSize * 48000 / sampleRate : 0)
    , m_frame(std::size_t(std::max(m_frameSize, 0)), 0.0f)
    , m_packet(maxPacketBytes, 0)
{
    std::memset(&m_ogg->stream, 0, sizeof(m_ogg->stream));
    int error = OPUS_OK;
    m_encoder = opus_encoder_create(sampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (!m_encoder)
        throw Exception(EncodeError::encoderCreateFailed, error);
    if (error != OPUS_OK) {
        opus_encoder_destroy(m_encoder);
        m_encoder = nullptr;
        throw Exception(EncodeError::encoderCreateFailed, error);
    }
    // bounded() stays below its argument, so the serial lies between 1 and 0x7FFFFFFF.
    m_serial = int(QRandomGenerator::system()->bounded(0x7FFFFFFF)) + 1;
    if (ogg_stream_init(&m_ogg->stream, m_serial) != 0) {
        // The destructor does not run when a constructor throws, so the encoder is released by
        // hand.
        opus_encoder_destroy(m_encoder);
        m_encoder = nullptr;
        throw Exception(EncodeError::streamInitFailed, 0);
    }
    m_ogg->initialised = true;
}

OpusOggEncoder::~OpusOggEncoder()
{
    if (m_encoder)
        opus_encoder_destroy(m_encoder);
    if (m_ogg->initialised)
        ogg_stream_clear(&m_ogg->stream);
}

QByteArray OpusOggEncoder::encode(std::span<const float> samples)
{
    QByteArray head("OpusHead", 8);
    head.append(char(1)); // version
    head.append(char(1)); // channels
    putLe(head, preSkip, 2);
    putLe(head, std::uint32_t(m_sampleRate), 4);
    putLe(head, 0, 2);    // output gain
    head.append(char(0)); // mapping family
    // Flushing gives each header its own pages, as Ogg Opus requires. The headers are packets 0
    // and 1, so audio starts at 2.
    submit(reinterpret_cast<const unsigned char *>(head.constData()), head.size(), true, false, 0, 0, true);

    const QByteArray vendorText(vendor);
    QByteArray tags("OpusTags", 8);
    putLe(tags, std::uint32_t(vendorText.size()), 4);
    tags.append(vendorText);
    putLe(tags, 0, 4); // no user comments
    submit(reinterpret_cast<const unsigned char *>(tags.constData()), tags.size(), false, false, 0, 1, true);

    // With 700 samples at 16 kHz the frames take 320, 320 and 60 samples, the last filled up with
    // 260 zeros. Empty input skips the loop and leaves only the headers and the closing frame.
    for (std::size_t offset = 0; offset < samples.size(); offset += std::size_t(m_frameSize)) {
        const std::size_t count = std::min(std::size_t(m_frameSize), samples.size() - offset);
        std::copy_n(samples.data() + offset, count, m_frame.begin());
        // m_frame still holds the previous frame, whose end would otherwise be heard again.
        std::fill(m_frame.begin() + std::ptrdiff_t(count), m_frame.end(), 0.0f);
        encodeFrame(false);
    }
    // Every stream ends with one frame of silence carrying end-of-stream.
    std::fill(m_frame.begin(), m_frame.end(), 0.0f);
    encodeFrame(true);
    return m_output;
}

void OpusOggEncoder::encodeFrame(bool last)
{
    const opus_int32 bytes = opus_encode_float(m_encoder, m_frame.data(), m_frameSize, m_packet.data(), maxPacketBytes);
    if (bytes < 1)
        throw Exception(EncodeError::encodeFailed, bytes);
    // Advanced before submitting, because a granule position marks the end of its packet: 960 for
    // the first, 1920 for the second.
    m_granulepos += m_frameSamples48k;
    submit(m_packet.data(), bytes, false, last, m_granulepos, m_packetno, last);
    ++m_packetno;
}

void OpusOggEncoder::submit(const unsigned char *data, long bytes, bool bos, bool eos, std::int64_t granule,
                            std::int64_t packetNumber, bool flush)
{
    ogg_packet packet{};
    // The cast is needed for libogg's field type; the library copies the bytes, so data only has
    // to last for this call.
    packet.packet = const_cast<unsigned char *>(data);
    packet.bytes = bytes;
    packet.b_o_s = bos ? 1 : 0;
    packet.e_o_s = eos ? 1 : 0;
    packet.granulepos = granule;
    packet.packetno = packetNumber;
    if (ogg_stream_packetin(&m_ogg->stream, &packet) != 0)
        throw Exception(EncodeError::packetInFailed, 0);
    ogg_page page;
    // Without flush, a page comes out only once enough data has gathered. The page points into
    // libogg's own memory, so it is copied before the next call.
    while ((flush ? ogg_stream_flush(&m_ogg->stream, &page) : ogg_stream_pageout(&m_ogg->stream, &page)) != 0) {
        m_output.append(reinterpret_cast<const char *>(page.header), page.header_len);
        m_output.append(reinterpret_cast<const char *>(page.body), page.body_len);
    }
}

} // namespace sonavra
