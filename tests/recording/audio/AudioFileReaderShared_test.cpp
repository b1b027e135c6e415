// Files of the kinds people share (phone memos, browser recordings, podcasts), made from the
// speech sample with Debian's ffmpeg, read back through the program's reader; and damaged or
// hostile ones, which must end in a clear error of the reader within its limits.
#include "recording/audio/AudioFileReader.h"

#include "support/audio/AudioTestTools.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include <optional>

using namespace sonavra;
using namespace sonavra::test;

namespace {

constexpr std::size_t jfkSamples = 176000; // 11 s at 16 kHz

// One row of the format table. encode() puts ffmpegOutput between the input and the output path,
// and ffmpeg picks the container from the extension, so the same codec under another extension
// tests another container.
struct Shared
{
    const char *name;
    QStringList ffmpegOutput; // ffmpeg arguments before the output file name
    const char *extension;
    // Frames at 16 kHz the length may differ by. One everywhere the file records where its
    // audio ends; Matroska keeps no end trim for Vorbis, so its last block is whole.
    double slack = 1.0;
};

// Returns the path even when ffmpeg fails: the EXPECT marks the test as failed and carries on,
// because an ASSERT cannot be used in a function that returns a value. The arguments in output
// come after -i, so ffmpeg applies them to the encoding and not to the input.
QString encode(const QString &folder, const QString &name, const QStringList &output)
{
    const QString path = folder + QLatin1Char('/') + name;
    QStringList args{"-hide_banner", "-loglevel", "error", "-y", "-i", jfkWav()};
    args << output << path;
    const ToolResult r = runTool("ffmpeg", args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return path;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Returns void because ASSERT_TRUE needs that; a failed open ends this helper but not the calling
// test. Truncate lets a loop write a shorter file over a longer one at the same path. The QFile
// closes on return, so the bytes are written out before the reader opens the path.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Runs a whole read and turns its exception into the error code, checking on the way that the
// message names the file. A read that succeeds is itself a failure; the notFound returned then is
// a code none of the callers expect, so their comparison fails too.
AudioFileError readError(const QString &path, const AudioFileLimits &limits = {})
{
    try {
        awaitTask(AudioFileReader(limits).read(path));
    } catch (const AudioFileException &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QFileInfo(path).fileName())) << e.what();
        return e.error();
    }
    ADD_FAILURE() << path.toStdString() << " was read without an error";
    return AudioFileError::notFound;
}

// A WebM file whose segment says it lasts `seconds` (the Duration element, in milliseconds).
QByteArray withDeclaredDuration(QByteArray webm, double seconds)
{
    // The element is its two ID bytes, one size byte, then the value. The size byte carries a
    // marker bit, so 0x88 means 8 bytes (a double) and 0x84 means 4 (a float). The new value has
    // the width of the old one, so nothing after it moves.
    const int at = webm.indexOf(QByteArray::fromHex("4489"));
    EXPECT_GE(at, 0);
    const char size = webm.at(at + 2);
    if (size == char(0x88)) {
        const double ms = seconds * 1000;
        quint64 bits;
        std::memcpy(&bits, &ms, 8);
        // The value is stored with its most significant byte first. Shifting the bit pattern gives
        // that order whatever the host's own: i = 0 takes bits 56 to 63, i = 7 the lowest eight.
        for (int i = 0; i < 8; ++i)
            webm[at + 3 + i] = char(bits >> (56 - 8 * i));
    } else {
        EXPECT_EQ(size, char(0x84));
        const float ms = float(seconds * 1000);
        quint32 bits;
        std::memcpy(&bits, &ms, 4);
        for (int i = 0; i < 4; ++i)
            webm[at + 3 + i] = char(bits >> (24 - 8 * i));
    }
    return webm;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shared.
// Without it a failing case would show the struct as raw bytes.
void PrintTo(const Shared &format, std::ostream *out)
{
    *out << format.name;
}

class SharedFormats : public testing::TestWithParam<Shared>
{};

} // namespace

TEST_P(SharedFormats, ReadsTheWholeSpeechSampleInTheWorkingFormat)
{
    const Shared format = GetParam();
    IsolatedDirs dirs;
    const QString path = encode(dirs.path(), QStringLiteral("speech.") + format.extension, format.ffmpegOutput);

    // Opened once just for its format name, so that a failure below also tells which format the
    // reader recognised.
    SCOPED_TRACE(AudioFileReader::openFile(path)->formatName().toStdString());
    const Samples decoded = awaitTask(AudioFileReader().read(path));
    const Samples reference = AudioFileReader::readNow(jfkWav());
    EXPECT_NEAR(double(decoded.size()), double(jfkSamples), format.slack) << format.name;
    // Lossy codecs do not give back the same sample values, so the shape of the energy over time
    // is compared instead.
    EXPECT_GT(correlation(energyEnvelope(reference), energyEnvelope(decoded)), 0.97) << format.name;
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Shared, SharedFormats,
                         testing::Values(Shared{"m4aAac", {"-c:a", "aac", "-b:a", "64k"}, "m4a"},
                                         Shared{"mp4AacStereo44k", {"-ar", "44100", "-ac", "2", "-c:a", "aac"}, "mp4"},
                                         Shared{"movAac48k", {"-ar", "48000", "-c:a", "aac"}, "mov"},
                                         Shared{"webmOpus", {"-c:a", "libopus", "-b:a", "32k"}, "webm"},
                                         Shared{"webmVorbis", {"-c:a", "libvorbis"}, "webm", 256},
                                         Shared{"mkaOpusStereo", {"-ac", "2", "-c:a", "libopus"}, "mka"},
                                         Shared{"mkaVorbis44k", {"-ar", "44100", "-c:a", "libvorbis"}, "mka", 256},
                                         Shared{"oggOpus", {"-c:a", "libopus"}, "opus"},
                                         Shared{"oggVorbis", {"-ar", "44100", "-c:a", "libvorbis"}, "ogg"},
                                         Shared{"mp3", {"-ar", "44100", "-c:a", "libmp3lame"}, "mp3"},
                                         Shared{"flac", {"-ar", "48000", "-c:a", "flac"}, "flac"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AudioFileReaderDamaged, EachDamageIsAClearErrorOfTheReader)
{
    IsolatedDirs dirs;
    // With faststart the index comes before the audio, so half of this file still has a whole
    // index and lacks audio: damaged. The next file keeps its index at the end, so the same cut
    // loses it and nothing can be opened: unreadable.
    const QString memo = encode(dirs.path(), "memo.m4a", {"-c:a", "aac", "-movflags", "+faststart"});
    const QString memoIndexAtEnd = encode(dirs.path(), "late-index.m4a", {"-c:a", "aac"});
    const QString webm = encode(dirs.path(), "voice.webm", {"-c:a", "libopus"});
    const QString second = encode(dirs.path(), "second.webm", {"-t", "1", "-c:a", "libopus"});
    const QByteArray memoBytes = readAll(memo);
    const int audioStart = memoBytes.indexOf("mdat") + 4;
    // indexOf gives -1 when there is no "mdat", which makes audioStart 3 and stops the test here.
    ASSERT_GT(audioStart, 4);

    // As long as the bytes it replaces, so the sizes and offsets in the index still fit and just
    // the audio itself is wrong. The formula gives the same bytes on each run.
    QByteArray garbage(memoBytes.size() - audioStart, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) ^ (i >> 3));

    struct Case
    {
        const char *name;
        QByteArray bytes;
        AudioFileError expected;
    };
    const QByteArray webmBytes = readAll(webm);
    // The last two rows differ only in the declared length of the same one-second recording. Two
    // hours is within the default length cap, so the error has to come from the audio that is not
    // there; ten hours is beyond the cap and is tooLong.
    const Case cases[] = {
        {"zero-bytes.m4a", {}, AudioFileError::unreadable},
        {"cut-in-audio.m4a", memoBytes.left(memoBytes.size() / 2), AudioFileError::damaged},
        {"cut-before-index.m4a", readAll(memoIndexAtEnd).left(memoBytes.size() / 2), AudioFileError::unreadable},
        {"header-then-garbage.m4a", memoBytes.left(audioStart) + garbage, AudioFileError::damaged},
        {"cut-in-audio.webm", webmBytes.left(webmBytes.size() / 3), AudioFileError::damaged},
        {"declares-two-hours.webm", withDeclaredDuration(readAll(second), 2 * 3600), AudioFileError::damaged},
        {"declares-ten-hours.webm", withDeclaredDuration(readAll(second), 10 * 3600), AudioFileError::tooLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dirs.path() + QLatin1Char('/') + c.name;
        writeAll(path, c.bytes);
        EXPECT_EQ(readError(path), c.expected);
    }
}

TEST(AudioFileReaderDamaged, TheUndamagedOneSecondFileReadsWhole)
{
    // The control for the declared-duration cases above.
    IsolatedDirs dirs;
    const QString second = encode(dirs.path(), "second.webm", {"-t", "1", "-c:a", "libopus"});
    EXPECT_NEAR(double(AudioFileReader::readNow(second).size()), 16000.0, 1.0);
}

TEST(AudioFileReaderDamaged, AFlacOfUnknownLengthReadsWhole)
{
    // A header total of 0 samples means "unknown length": the decoder must read to the end.
    IsolatedDirs dirs;
    struct Case
    {
        const char *rate;
        const char *seconds;
        double samples;
    };
    // The second row has 11 s × 8 Hz = 88 frames in the file, and each stands for 2000 samples at
    // 16 kHz, so losing a single frame at the end would far exceed the tolerance of 16.
    for (const Case &c : {Case{"48000", "1", 16000.0}, Case{"8", "11", 176000.0}}) {
        SCOPED_TRACE(c.rate);
        const QString known = encode(dirs.path(), QStringLiteral("known-%1.flac").arg(c.rate),
                                     {"-t", c.seconds, "-ar", c.rate, "-c:a", "flac"});
        QByteArray bytes = readAll(known);
        // The offsets below count from this marker: 4 bytes of it, 4 of block header and 10 of
        // block and frame sizes put the sample rate at byte 18. Rate, channels and depth take 28
        // bits, ending in the middle of byte 21, whose high nibble must therefore be kept.
        ASSERT_EQ(bytes.left(4), "fLaC");
        // The stream info's 36-bit total: the low nibble of byte 21 and bytes 22 to 25.
        bytes[21] = char(bytes[21] & 0xf0);
        bytes.replace(22, 4, QByteArray(4, '\0'));
        const QString unknown = dirs.path() + QStringLiteral("/unknown-%1.flac").arg(c.rate);
        writeAll(unknown, bytes);
        EXPECT_NEAR(double(AudioFileReader::readNow(unknown).size()), c.samples, 16.0);
    }
}

TEST(AudioFileReaderLimits, AFewBytesAtOneHertzAreTooLongNotAMemoryExhaustion)
{
    // 8-bit mono PCM at 1 Hz: every byte is a second of audio, sixteen thousand samples once read.
    IsolatedDirs dirs;
    // 20 KB is 20480 s, about 5.7 hours or 328 million samples; 2 MB is about 24 days. Both are
    // past the three-hour cap.
    for (const int bytes : {20 * 1024, 2 * 1024 * 1024}) {
        SCOPED_TRACE(bytes);
        // Copies the first n bytes of the number as they lie in memory, which is little-endian on
        // a little-endian host.
        auto le = [](quint32 v, int n) { return QByteArray(reinterpret_cast<const char *>(&v), n); };
        const QByteArray wav = "RIFF" + le(36 + bytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(1, 4)
                               + le(1, 4) + le(1, 2) + le(8, 2) + "data" + le(bytes, 4) + QByteArray(bytes, char(0x80));
        const QString path = dirs.path() + "/slow.wav";
        writeAll(path, wav);
        EXPECT_EQ(readError(path), AudioFileError::tooLong);
    }
}

TEST(AudioFileReaderLimits, AFileHoldsNoMoreAudioThanItsSizeCarries)
{
    // Under the three-hour cap, but hours from a few kilobytes: refused before any decoding,
    // where reading would have made hundreds of megabytes of samples.
    IsolatedDirs dirs;
    auto le = [](quint32 v, int n) { return QByteArray(reinterpret_cast<const char *>(&v), n); };
    // One channel of one byte makes the byte rate equal to the sample rate, so the length in
    // seconds is bytes / rate: 21600 / 3 = 7200. The value 0x80 is silence in unsigned 8-bit PCM.
    auto pcm8 = [&](quint32 rate, int bytes) {
        return "RIFF" + le(36 + bytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate, 4)
               + le(1, 2) + le(8, 2) + "data" + le(bytes, 4) + QByteArray(bytes, char(0x80));
    };
    struct Case
    {
        const char *name;
        QByteArray wav;
        // Empty when the file must be read; samples is compared in that case alone.
        std::optional<AudioFileError> expected;
        double samples;
    };
    // The minute at 2 Hz is just 120 bytes yet becomes 960,000 samples, so a low rate alone must
    // not cause a refusal.
    const Case cases[] = {
        {"8 KB at 1 Hz: 2.2 hours", pcm8(1, 8000), AudioFileError::tooLong, 0},
        {"21.6 KB at 3 Hz: 2 hours", pcm8(3, 21600), AudioFileError::tooLong, 0},
        {"a minute at 2 Hz", pcm8(2, 120), std::nullopt, 60 * 16000.0},
        {"two seconds at 8 kHz", pcm8(8000, 16000), std::nullopt, 2 * 16000.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dirs.path() + "/lean.wav";
        writeAll(path, c.wav);
        if (c.expected) {
            EXPECT_EQ(readError(path), *c.expected);
        } else {
            EXPECT_NEAR(double(AudioFileReader::readNow(path).size()), c.samples, 16000.0 * 0.01);
        }
    }
}

TEST(AudioFileReaderLimits, SizeLengthAndTimeCapsStopTheRead)
{
    IsolatedDirs dirs;
    const QString memo = encode(dirs.path(), "memo.m4a", {"-c:a", "aac"});

    // Each block below changes one setting and leaves the others at their defaults, so the error
    // can be put down to that setting.
    AudioFileLimits small;
    small.maxFileBytes = 1000;
    EXPECT_EQ(readError(memo, small), AudioFileError::tooLarge);

    AudioFileLimits shortAudio;
    shortAudio.maxDuration = std::chrono::seconds(5);
    EXPECT_EQ(readError(memo, shortAudio), AudioFileError::tooLong);

    // A clock that runs a minute per look: the ten-minute cap passes during decoding.
    AudioFileLimits slow;
    // Held by shared pointer so that copies of the clock function advance the same time. No real
    // waiting is needed: the eleventh look is already ten minutes after the first.
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    slow.clock = [now] { return *now += std::chrono::minutes(1); };
    EXPECT_EQ(readError(memo, slow), AudioFileError::timedOut);
}
