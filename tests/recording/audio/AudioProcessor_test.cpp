/*
 * Checks the sample conversions that recordings pass through: float to 16-bit, WAV headers,
 * envelope, downmix, rate conversion and float files. Expected values are worked out by hand or
 * come from sox and libsndfile, so a mistake shared by the project's own writer and reader still
 * shows. The tests share no state, and those that touch the disk create their own temporary
 * folder.
 */
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioProcessor.h"

#include "support/audio/AudioTestTools.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace sonavra;
using sonavra::test::runTool;

namespace {

// Interleaved sine with the same value in every channel. The length is given in frames, so the
// result holds frames × channels values: frame 3, channel 1 of a stereo signal is at index 7.
Samples sine(double frequency, double rate, std::size_t frames, int channels = 1, float amplitude = 0.5f)
{
    Samples out(frames * std::size_t(channels));
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            out[f * std::size_t(channels) + std::size_t(c)] =
                amplitude * float(std::sin(2 * std::numbers::pi * frequency * double(f) / rate));
    return out;
}

// Counts sign changes between neighbours, with zero taken as positive. A sine changes sign twice
// per period, so the result is about twice the frequency times the seconds.
int zeroCrossings(const Samples &s)
{
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

} // namespace

TEST(AudioProcessor, Pcm16ClampsTruncatesAndSilencesNaN)
{
    // The scale is 32767 on both sides and the fraction is cut towards zero: 0.5 gives 16383.5 and
    // so 16383, and -0.5 gives -16383. Full negative scale therefore stops at -32767, not -32768.
    const struct
    {
        float in;
        std::int16_t out;
    } cases[] = {
        {1.0f, 32767},
        {1.7f, 32767},
        {std::numeric_limits<float>::infinity(), 32767},
        {-1.0f, -32767},
        {-3.0f, -32767},
        {-std::numeric_limits<float>::infinity(), -32767},
        {0.5f, 16383},
        {-0.5f, -16383},
        {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AudioProcessor::pcm16(c.in), c.out) << c.in;

    const float samples[] = {0.5f, -1.0f};
    const QByteArray bytes = AudioProcessor::pcm16Data(samples);
    EXPECT_EQ(bytes, QByteArray::fromHex("ff3f0180")); // 16383, -32767 little-endian
}

TEST(AudioProcessor, WavDataHeaderAndSize)
{
    const QByteArray empty = AudioProcessor::wavData({});
    EXPECT_EQ(empty.size(), 44);
    EXPECT_EQ(empty.left(4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes, so a header without data counts 44 - 8 = 36.
    EXPECT_EQ(empty.mid(4, 4), QByteArray::fromHex("24000000"));  // 36
    EXPECT_EQ(empty.mid(24, 4), QByteArray::fromHex("803e0000")); // 16000 Hz
    EXPECT_EQ(empty.mid(28, 4), QByteArray::fromHex("007d0000")); // byte rate 32000
    EXPECT_EQ(empty.mid(32, 4), QByteArray::fromHex("02001000")); // block align 2, 16 bits
    EXPECT_EQ(empty.mid(40, 4), QByteArray::fromHex("00000000"));

    const Samples second = sine(440, 16000, 16000);
    // 16000 samples of 2 bytes plus the 44-byte header.
    EXPECT_EQ(AudioProcessor::wavData(second).size(), 32044);

    // The size field has 32 bits, so 2^32 is the first data size that does not fit. In the next
    // call 70000 channels exceed the 16-bit channel field. Both must throw, not wrap around.
    EXPECT_THROW(AudioProcessor::wavHeader(std::uint64_t(1) << 32, 16000, 1, 16), std::invalid_argument);
    EXPECT_THROW(AudioProcessor::wavHeader(0, 16000, 70000, 16), std::invalid_argument);
}

TEST(AudioProcessor, WavDataIsReadBySoxAndLibsndfile)
{
    test::IsolatedDirs dirs;
    const Samples samples = sine(440, 16000, 8000);
    const QString path = dirs.path() + "/pcm.wav";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AudioProcessor::wavData(samples));
    // QFile buffers its writes; closing hands the rest to the system before other readers open the
    // path.
    file.close();

    const auto soxi = runTool("soxi", {"-V1", path});
    ASSERT_EQ(soxi.exitCode, 0) << soxi.err.toStdString();
    EXPECT_TRUE(soxi.out.contains("Sample Rate    : 16000")) << soxi.out.toStdString();
    EXPECT_TRUE(soxi.out.contains("Channels       : 1"));
    EXPECT_TRUE(soxi.out.contains("16-bit Signed Integer PCM"));
    EXPECT_TRUE(soxi.out.contains("8000 samples"));

    SF_INFO info{};
    SNDFILE *sf = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(info.frames, 8000);
    std::vector<short> back(8000);
    EXPECT_EQ(sf_read_short(sf, back.data(), 8000), 8000);
    sf_close(sf);
    // A stride of 97 does not match the tone's period of about 36.4 samples, so the 83 values
    // compared fall on different phases.
    for (std::size_t i = 0; i < back.size(); i += 97)
        EXPECT_EQ(back[i], AudioProcessor::pcm16(samples[i]));
}

TEST(AudioProcessor, PeakEnvelopeBuckets)
{
    // 250 samples over 100 buckets give 2 per bucket by whole division, so the last 50 samples
    // belong to none. A bucket holds the largest magnitude, which is why -0.4 comes back as 0.4.
    Samples s(250, 0.0f);
    s[1] = -0.4f;  // bucket 0
    s[198] = 0.9f; // bucket 99
    s[240] = 1.0f; // beyond 100 × 2: ignored
    const Samples env = AudioProcessor::peakEnvelope(s, 100);
    ASSERT_EQ(env.size(), 100u);
    EXPECT_FLOAT_EQ(env[0], 0.4f);
    EXPECT_FLOAT_EQ(env[99], 0.9f);
    EXPECT_FLOAT_EQ(*std::max_element(env.begin(), env.end()), 0.9f);

    // With fewer samples than buckets the bucket size would be 0; the result is still 100 values,
    // all silent.
    const Samples few(99, 0.5f);
    EXPECT_EQ(AudioProcessor::peakEnvelope(few, 100), Samples(100, 0.0f));
}

TEST(AudioProcessor, MonoSamplesAveragesAndClips)
{
    // The frames average to 0.7, 1.5 and 0. Clipping comes after the averaging, so the second
    // becomes 1.0.
    const Samples stereo = {0.8f, 0.6f, 1.5f, 1.5f, -0.2f, 0.2f};
    const Samples mono = AudioProcessor::monoSamples(stereo, 2);
    ASSERT_EQ(mono.size(), 3u);
    EXPECT_FLOAT_EQ(mono[0], 0.7f);
    EXPECT_FLOAT_EQ(mono[1], 1.0f);
    EXPECT_FLOAT_EQ(mono[2], 0.0f);
    EXPECT_TRUE(AudioProcessor::monoSamples({}, 2).empty());
    // A single channel passes through unchanged, so 1.5 is not clipped here.
    EXPECT_EQ(AudioProcessor::monoSamples(Samples{0.25f, 1.5f}, 1), (Samples{0.25f, 1.5f}));
}

TEST(AudioProcessor, StreamingConversionOf48kStereoKeepsPitchAndLength)
{
    const Samples input = sine(440, 48000, 48000, 2);
    SampleRateConverter converter(48000, 2);
    Samples out;
    // Fed in blocks as a capture would deliver them: 11 of 4096 frames, then one of 2944. The
    // pointer moves by two values per frame because the input is interleaved stereo.
    for (std::size_t frame = 0; frame < 48000; frame += 4096) {
        const std::size_t frames = std::min<std::size_t>(4096, 48000 - frame);
        auto part = converter.convert(input.data() + frame * 2, frames);
        ASSERT_TRUE(part);
        out.insert(out.end(), part->begin(), part->end());
    }
    // The converter may still hold samples after the last block; the length check below counts
    // them too.
    auto tail = converter.flush();
    ASSERT_TRUE(tail);
    out.insert(out.end(), tail->begin(), tail->end());
    // 48000 frames at a third of the rate give 16000 mono samples, with a little room for
    // rounding.
    EXPECT_NEAR(double(out.size()), 16000.0, 2.0);
    EXPECT_NEAR(zeroCrossings(out), 880, 3); // 440 Hz for one second, no seams at buffer edges
    float peak = 0;
    // The ends are skipped because the resampling filter lacks signal on one side there, which can
    // distort the level.
    for (std::size_t i = 200; i < out.size() - 200; ++i)
        peak = std::max(peak, std::fabs(out[i]));
    EXPECT_NEAR(peak, 0.5f, 0.02f);
}

TEST(AudioProcessor, ConverterRejectsUnusableFormats)
{
    EXPECT_THROW(SampleRateConverter(0, 1), AudioProcessorException);
    EXPECT_THROW(SampleRateConverter(48000, 0), AudioProcessorException);
}

TEST(AudioProcessor, WriteSamplesWritesFloatWavReadBack)
{
    test::IsolatedDirs dirs;
    const QString none = dirs.path() + "/none.wav";
    // No samples means no file, and no error either.
    AudioProcessor::writeSamples({}, none);
    EXPECT_FALSE(QFileInfo::exists(none));

    const Samples samples = sine(300, 16000, 170000); // more than one write chunk
    const QString path = dirs.path() + "/float.wav";
    AudioProcessor::writeSamples(samples, path);
    const auto soxi = runTool("soxi", {"-V1", path});
    ASSERT_EQ(soxi.exitCode, 0) << soxi.err.toStdString();
    EXPECT_FALSE(soxi.err.contains("WARN")) << soxi.err.toStdString();
    EXPECT_TRUE(soxi.out.contains("32-bit Floating Point PCM")) << soxi.out.toStdString();
    EXPECT_TRUE(soxi.out.contains("170000 samples"));
    // Exact comparison works because the file stores the same 32-bit floats and no resampling
    // takes place.
    EXPECT_EQ(AudioFileReader::readNow(path), samples); // same rate: bit-exact round trip

    // Missing parent folders are not created; the write reports an error.
    EXPECT_THROW(AudioProcessor::writeSamples(samples, dirs.path() + "/missing/folder/x.wav"), AudioFileWriteError);
}

TEST(AudioProcessor, ReadSamplesOf48kFileGivesAThird)
{
    test::IsolatedDirs dirs;
    const QString path = dirs.path() + "/48k.wav";
    const auto r = runTool("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", path, "synth", "1", "sine", "500"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const Samples out = AudioFileReader::readNow(path);
    // The second holds 48000 frames but 96000 stereo values; 16000 shows that frames are what is
    // converted.
    EXPECT_NEAR(double(out.size()), 16000.0, 2.0);
}
