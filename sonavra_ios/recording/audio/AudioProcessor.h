#pragma once

#include "recording/audio/AudioError.h"
#include "recording/audio/Samples.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <functional>
#include <span>
#include <stdexcept>

namespace sonavra {

class AudioFile;

enum class AudioProcessorError { bufferAllocationFailed, converterCreationFailed };

class AudioProcessorException : public AudioError
{
public:
    explicit AudioProcessorException(AudioProcessorError error, const QString &detail = {});
    AudioProcessorError error() const { return m_error; }

private:
    AudioProcessorError m_error;
};

// Stateless audio operations shared by capture, the take writer, the file reader and the
// transcribers. Everything that crosses between them is in the working format.
namespace AudioProcessor {

inline constexpr int targetSampleRate = 16000; // Hz
inline constexpr int targetChannels = 1;
inline constexpr int readBlockFrames = 4096;       // frames per block when converting files
inline constexpr int writeChunkFrames = 160000;    // frames per block when writing files (10 s)
inline constexpr int maxReservedSamples = 9600000; // reserved up front when reading a file (10 min)

// The one float -> 16-bit rule: NaN is silence, everything else is clamped to -1..1, scaled by
// 32767 and truncated toward zero (so -32768 never occurs).
std::int16_t pcm16(float sample);

// 16-bit signed little-endian PCM, two bytes per sample.
QByteArray pcm16Data(std::span<const float> samples);

// The 44-byte RIFF/WAVE header of integer PCM. Throws std::invalid_argument when a field does
// not fit its width.
QByteArray wavHeader(std::uint64_t dataSize, std::uint32_t sampleRate, std::uint32_t channels,
                     std::uint32_t bitsPerSample);

// A 16 kHz mono 16-bit WAV file of the samples.
QByteArray wavData(std::span<const float> samples);

// Averages interleaved channels into one, clipped to -1..1; one channel is copied as is.
Samples monoSamples(std::span<const float> interleaved, int channels);

// The largest magnitude in each of `count` equal buckets; the remainder after count × bucket
// size is ignored. Fewer samples than buckets give `count` zeros. `count` must be at least 1.
Samples peakEnvelope(std::span<const float> samples, int count);

// Reads the whole file from its first frame and converts it to the working format. A read
// error ends the conversion quietly with the samples so far; resampler failures throw.
Samples readSamples(AudioFile &file);
// The same, handing each converted block to `sink` as it is made instead of keeping them: the
// memory it needs does not grow with the file.
void convertSamples(AudioFile &file, const std::function<void(std::span<const float>)> &sink);

// Writes the samples as a 32-bit float WAV file in the working format, in chunks of at most
// 10 s. An empty array writes nothing and creates no file. Throws AudioFileWriteError when
// the file cannot be opened or written.
void writeSamples(std::span<const float> samples, const QString &path);

} // namespace AudioProcessor

// Streaming conversion of one input stream (any rate, any channel count, interleaved float)
// to the working format with libsoxr. One converter serves the consecutive buffers of one
// stream, so resampling is continuous across buffer boundaries.
class SampleRateConverter
{
public:
    // Throws AudioProcessorException(converterCreationFailed) for a rate or channel count
    // that is not positive or that libsoxr refuses.
    SampleRateConverter(double inputRate, int channels, double outputRate = AudioProcessor::targetSampleRate);
    ~SampleRateConverter();
    SampleRateConverter(const SampleRateConverter &) = delete;
    SampleRateConverter &operator=(const SampleRateConverter &) = delete;

    double inputRate() const { return m_inputRate; }
    int channels() const { return m_channels; }

    // Converts `frames` interleaved frames; the result may be empty (the resampler holds a few
    // samples back). None when the resampler reports an error.
    std::optional<Samples> convert(const float *interleaved, std::size_t frames);
    // Drains what the resampler still holds at the end of the stream.
    std::optional<Samples> flush();

private:
    std::optional<Samples> process(const float *mono, std::size_t frames);

    double m_inputRate;
    double m_outputRate;
    int m_channels;
    struct Soxr;
    std::unique_ptr<Soxr> m_soxr;
    Samples m_mono;
};

} // namespace sonavra
