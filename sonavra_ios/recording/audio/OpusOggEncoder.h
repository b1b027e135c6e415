#pragma once

#include "recording/audio/AudioError.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

struct OpusEncoder;

namespace sonavra {

// Encodes a whole recording into one Ogg Opus stream (RFC 7845) in memory, for uploads to
// transcription services that take Opus. One encoder per stream: encode() is called once.
class OpusOggEncoder
{
public:
    enum class EncodeError { encoderCreateFailed, encodeFailed, streamInitFailed, packetInFailed };

    class Exception : public AudioError
    {
    public:
        Exception(EncodeError error, std::int32_t status);
        EncodeError error() const { return m_error; }
        std::int32_t status() const { return m_status; } // libopus code where there is one
    private:
        EncodeError m_error;
        std::int32_t m_status;
    };

    static constexpr int preSkip = 312; // 48 kHz samples of encoder delay
    static constexpr int maxPacketBytes = 4000;
    static constexpr const char *vendor = "sonavra";

    // Throws Exception(encoderCreateFailed) for a rate libopus refuses (8, 12, 16, 24, 48 kHz).
    explicit OpusOggEncoder(int sampleRate);
    ~OpusOggEncoder();
    OpusOggEncoder(const OpusOggEncoder &) = delete;
    OpusOggEncoder &operator=(const OpusOggEncoder &) = delete;

    int sampleRate() const { return m_sampleRate; }
    int frameSize() const { return m_frameSize; } // samples per 20 ms frame
    int serialNumber() const { return m_serial; }

    // The complete stream: header pages, then audio pages ending with one silent frame.
    QByteArray encode(std::span<const float> samples);

private:
    void encodeFrame(bool last);
    void submit(const unsigned char *data, long bytes, bool bos, bool eos, std::int64_t granule,
                std::int64_t packetNumber, bool flush);

    OpusEncoder *m_encoder = nullptr;
    struct Ogg;
    std::unique_ptr<Ogg> m_ogg;
    int m_sampleRate;
    int m_frameSize;       // samples
    int m_frameSamples48k; // granule step per frame
    int m_serial = 0;
    std::vector<float> m_frame;
    std::vector<unsigned char> m_packet;
    QByteArray m_output;
    std::int64_t m_granulepos = 0;
    std::int64_t m_packetno = 2;
};

} // namespace sonavra
