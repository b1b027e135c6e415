/*
 * Turns audio of differing rates and channel counts into 16 kHz mono float samples, and turns such
 * samples into 16-bit PCM, WAV files or a peak outline. A file is read block by block; each block
 * is averaged to one channel, resampled by libsoxr and handed to a callback, and one last drain
 * delivers what the resampler still held. Reading a whole file into memory is the same path with a
 * callback that appends. The resampler carries state from block to block, so one converter belongs
 * to one stream, whose blocks must arrive in order with the drain last.
 */
#include "recording/audio/AudioProcessor.h"

#include "recording/audio/AudioFileReader.h"
#include "recording/audio/WavFileWriter.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sonavra {

namespace {

// A detail follows the fixed text after a colon, as in "Audio converter creation failed:
// resampling failed"; without one the fixed text stands alone.
QString processorMessage(AudioProcessorError code, const QString &detail)
{
    QString text = code == AudioProcessorError::bufferAllocationFailed
                       ? QStringLiteral("Audio buffer allocation failed")
                       : QStringLiteral("Audio converter creation failed");
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text;
}

// Lowest byte first: 16000 (0x3E80) in 4 bytes gives 80 3E 00 00. Bits above the given width are
// dropped silently, so wavHeader() checks its ranges before calling this.
void appendLe(QByteArray &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

// The numeric code given to AudioError is the enumerator's position, so reordering the enum
// changes the reported numbers.
AudioProcessorException::AudioProcessorException(AudioProcessorError error, const QString &detail)
    : AudioError(QStringLiteral("AudioProcessorError"), qint64(error), processorMessage(error, detail)), m_error(error)
{}

namespace AudioProcessor {

std::int16_t pcm16(float sample)
{
    // NaN passes through std::clamp unchanged, and converting it to an integer is undefined
    // behaviour, so it has to be caught first.
    if (std::isnan(sample))
        return 0;
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    // 0.5 becomes 16383.5 and is stored as 16383; -1 becomes -32767.
    return static_cast<std::int16_t>(clamped * 32767.0f); // truncation toward zero
}

QByteArray pcm16Data(std::span<const float> samples)
{
    // The bytes can start uninitialized because the loop writes both bytes of each sample.
    QByteArray out(qsizetype(samples.size() * 2), Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(out.data());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The unsigned type keeps the bit pattern and makes the shift below well defined: -1.0
        // gives -32767, which is 0x8001 and is stored as 01 80.
        const auto value = static_cast<std::uint16_t>(pcm16(samples[i]));
        bytes[2 * i] = static_cast<unsigned char>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    return out;
}

QByteArray wavHeader(std::uint64_t dataSize, std::uint32_t sampleRate, std::uint32_t channels,
                     std::uint32_t bitsPerSample)
{
    constexpr std::uint64_t max32 = std::numeric_limits<std::uint32_t>::max();
    constexpr std::uint64_t max16 = std::numeric_limits<std::uint16_t>::max();
    // Computed in 64 bits so that the products can be compared with the field limits before they
    // are narrowed. For 16 kHz mono 16-bit audio this is 2 bytes per frame and 32000 bytes per
    // second.
    const std::uint64_t bytesPerFrame = std::uint64_t(channels) * (bitsPerSample / 8);
    const std::uint64_t byteRate = std::uint64_t(sampleRate) * bytesPerFrame;
    if (dataSize + 36 > max32 || byteRate > max32 || channels > max16 || bitsPerSample > max16 || bytesPerFrame > max16)
        throw std::invalid_argument("WAV header field out of range");

    QByteArray out;
    out.reserve(44);
    out.append("RIFF", 4);
    // The RIFF size counts what follows its own first 8 bytes: 36 of the 44 header bytes plus the
    // data.
    appendLe(out, dataSize + 36, 4);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    // The format block is 16 bytes long, and the format tag 1 after it means integer PCM.
    appendLe(out, 16, 4);
    appendLe(out, 1, 2);
    appendLe(out, channels, 2);
    appendLe(out, sampleRate, 4);
    appendLe(out, byteRate, 4);
    appendLe(out, bytesPerFrame, 2);
    appendLe(out, bitsPerSample, 2);
    out.append("data", 4);
    appendLe(out, dataSize, 4);
    return out;
}

QByteArray wavData(std::span<const float> samples)
{
    const QByteArray pcm = pcm16Data(samples);
    return wavHeader(std::uint64_t(pcm.size()), targetSampleRate, 1, 16) + pcm;
}

Samples monoSamples(std::span<const float> interleaved, int channels)
{
    if (channels < 1 || interleaved.empty())
        return {};
    if (channels == 1)
        return Samples(interleaved.begin(), interleaved.end());
    // Whole frames only: 7 values in 2 channels make 3 frames and the last value is dropped.
    const std::size_t frames = interleaved.size() / std::size_t(channels);
    Samples out(frames, 0.0f);
    const float scale = 1.0f / float(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        const float *frame = interleaved.data() + f * std::size_t(channels);
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += frame[c];
        out[f] = std::clamp(sum * scale, -1.0f, 1.0f);
    }
    return out;
}

Samples peakEnvelope(std::span<const float> samples, int count)
{
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    Samples out(std::size_t(std::max(count, 0)), 0.0f);
    if (count < 1 || samples.size() < std::size_t(count))
        return out;
    // 10 samples in 3 buckets give a bucket size of 3, and the tenth sample is not looked at. The
    // size is at least 1 here, since shorter input has already returned.
    const std::size_t bucket = samples.size() / std::size_t(count);
    for (int i = 0; i < count; ++i) {
        const float *begin = samples.data() + std::size_t(i) * bucket;
        float peak = 0.0f;
        for (std::size_t j = 0; j < bucket; ++j)
            peak = std::max(peak, std::fabs(begin[j]));
        out[std::size_t(i)] = peak;
    }
    return out;
}

Samples readSamples(AudioFile &file)
{
    Samples result;
    if (file.frames() > 0) {
        // A header may claim far more than the file holds: beyond ten minutes the array grows
        // as samples really arrive.
        const double ratio = double(targetSampleRate) / double(file.sampleRate());
        const double expected = std::min(ratio * double(file.frames()), double(maxReservedSamples));
        // The extra one makes up for the fraction lost in the cast. 480000 frames at 48 kHz
        // reserve room for about 160000 samples.
        result.reserve(std::size_t(expected) + 1);
    }
    convertSamples(
        file, [&result](std::span<const float> block) { result.insert(result.end(), block.begin(), block.end()); });
    return result;
}

// The span given to the sink points into a local result and is valid only during that call, so a
// sink must copy what it keeps. Empty blocks are not passed on. An exception from the sink ends
// the conversion and reaches the caller.
void convertSamples(AudioFile &file, const std::function<void(std::span<const float>)> &sink)
{
    // Built before the block buffer because its constructor rejects a channel count below 1, which
    // the size calculation below relies on.
    SampleRateConverter converter(file.sampleRate(), file.channels());
    std::vector<float> block;
    try {
        block.resize(std::size_t(readBlockFrames) * std::size_t(file.channels()));
    } catch (const std::bad_alloc &) {
        throw AudioProcessorException(AudioProcessorError::bufferAllocationFailed);
    }
    if (!file.rewind())
        return;
    for (;;) {
        const qint64 got = file.read(block.data(), readBlockFrames);
        if (got <= 0)
            break; // end of file, or a read error: keep what was read
        auto converted = converter.convert(block.data(), std::size_t(got));
        if (!converted)
            throw AudioProcessorException(AudioProcessorError::converterCreationFailed,
                                          QStringLiteral("resampling failed"));
        if (!converted->empty())
            sink(*converted);
    }
    // The resampler lags behind its input, so without this drain the end of the recording would be
    // missing.
    auto tail = converter.flush();
    if (!tail)
        throw AudioProcessorException(AudioProcessorError::converterCreationFailed,
                                      QStringLiteral("resampling failed"));
    if (!tail->empty())
        sink(*tail);
}

void writeSamples(std::span<const float> samples, const QString &path)
{
    if (samples.empty())
        return;
    WavFileWriter file(targetSampleRate, targetChannels);
    if (!file.open(path))
        throw AudioFileWriteError(QStringLiteral("Cannot open %1 for writing: %2").arg(path, file.errorString()));
    // Never 0, because empty input has returned, so the loop always advances. 400000 samples are
    // written as 160000, 160000 and 80000.
    const std::size_t chunk = std::min<std::size_t>(writeChunkFrames, samples.size());
    for (std::size_t offset = 0; offset < samples.size(); offset += chunk) {
        const std::size_t count = std::min(chunk, samples.size() - offset);
        if (file.append(samples.subspan(offset, count)) != qint64(count))
            throw AudioFileWriteError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    if (!file.close())
        throw AudioFileWriteError(QStringLiteral("Cannot close %1: %2").arg(path, file.errorString()));
}

} // namespace AudioProcessor

// Owns the libsoxr handle and keeps the library's types out of the header.
struct SampleRateConverter::Soxr
{
    soxr_t handle = nullptr;
    ~Soxr()
    {
        if (handle)
            soxr_delete(handle);
    }
};

SampleRateConverter::SampleRateConverter(double inputRate, int channels, double outputRate)
    : m_inputRate(inputRate), m_outputRate(outputRate), m_channels(channels)
{
    // Written as a negated comparison so that a NaN rate is rejected too.
    if (!(inputRate > 0) || !(outputRate > 0) || channels < 1)
        throw AudioProcessorException(
            AudioProcessorError::converterCreationFailed,
            QStringLiteral("unsupported input format (%1 Hz, %2 channels)").arg(inputRate).arg(channels));
    if (inputRate == outputRate)
        return; // pass-through after down-mixing
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // The owner exists before the handle is created, so a handle is released even when the check
    // below throws. The resampler gets one channel because convert() mixes down first.
    m_soxr = std::make_unique<Soxr>();
    m_soxr->handle = soxr_create(inputRate, outputRate, 1, &error, &io, &quality, nullptr);
    if (error || !m_soxr->handle)
        throw AudioProcessorException(AudioProcessorError::converterCreationFailed,
                                      QString::fromLatin1(error ? error : "soxr_create"));
}

// Defined here because destroying the unique_ptr needs the complete Soxr type, which the header
// only declares.
SampleRateConverter::~SampleRateConverter() = default;

std::optional<Samples> SampleRateConverter::convert(const float *interleaved, std::size_t frames)
{
    if (m_channels == 1)
        return process(interleaved, frames);
    m_mono = AudioProcessor::monoSamples(std::span<const float>(interleaved, frames * std::size_t(m_channels)),
                                         m_channels);
    return process(m_mono.data(), m_mono.size());
}

std::optional<Samples> SampleRateConverter::flush()
{
    // Equal rates have no resampler and hold nothing back. The result is empty rather than none,
    // since none means an error.
    if (!m_soxr)
        return Samples{};
    return process(nullptr, 0);
}

// A null pointer marks the end of the input and switches to draining. An error returns none and
// drops what this call had produced.
std::optional<Samples> SampleRateConverter::process(const float *mono, std::size_t frames)
{
    if (!m_soxr)
        return Samples(mono, mono + frames);
    const bool draining = mono == nullptr;
    Samples out;
    const double ratio = m_outputRate / m_inputRate;
    // A first estimate with some slack: 4096 frames from 48 kHz to 16 kHz give 1366 + 64 = 1430.
    // The loop enlarges it when it proves too small, as a drain may, starting from 64.
    std::size_t capacity = std::size_t(std::ceil(double(frames) * ratio)) + 64;
    out.resize(capacity);
    std::size_t produced = 0;
    std::size_t consumed = 0;
    for (;;) {
        std::size_t idone = 0;
        std::size_t odone = 0;
        const soxr_error_t error = soxr_process(m_soxr->handle, draining ? nullptr : mono + consumed,
                                                draining ? 0 : frames - consumed, &idone, out.data() + produced,
                                                out.size() - produced, &odone);
        if (error)
            return std::nullopt;
        consumed += idone;
        produced += odone;
        // With input, space left in the output shows that the resampler is done for now. A drain
        // goes on until a call yields nothing.
        if (draining ? odone == 0 : produced < out.size())
            break; // the resampler has nothing more to give
        // Each further call needs free space: with none, a drain would take the zero output for
        // the end and lose samples, and a normal call would loop forever.
        if (produced == out.size())
            out.resize(out.size() * 2); // output full: there may be more
    }
    out.resize(produced);
    return out;
}

} // namespace sonavra
