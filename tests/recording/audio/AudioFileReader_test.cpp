/*
 * Checks the reader against sox and at the edges of what it accepts. The parameterized test makes
 * speech, lets sox encode it, then decodes the result with both the reader and sox and compares
 * length and energy envelope. The other tests cover a sample already in the working format, a
 * missing path, garbage and a recording without audio. Files the tests write lie in an
 * IsolatedDirs of their own, so the tests do not depend on each other's order.
 */
#include "recording/audio/AudioFileReader.h"

#include "support/audio/AudioTestTools.h"
#include "support/TempDir.h"

#include <QCoroTask>
#include <QFile>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

struct Format
{
    const char *name;
    QStringList soxOutput; // sox arguments before the output file name
    const char *extension;
};

class AudioFileReaderFormats : public testing::TestWithParam<Format>
{};

} // namespace

TEST_P(AudioFileReaderFormats, DecodesSpeechToTheWorkingFormat)
{
    const Format format = GetParam();
    IsolatedDirs dirs;
    const QString speech = dirs.path() + "/speech.wav";
    makeSpeech(speech, "Sonavra turns speech into text.");
    const QString encoded = dirs.path() + "/encoded." + format.extension;
    QStringList args{speech};
    args << format.soxOutput << encoded;
    const auto r = runTool("sox", args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // sox decodes the same file independently.
    const Samples reference = soxDecode16k(encoded);
    const Samples decoded = awaitTask(AudioFileReader().read(encoded));
    // Within 60 ms (960 samples) of sox's decoding. The next check allows 100 ms against the
    // speech before encoding, which would show audio missing from both decodings.
    EXPECT_NEAR(double(decoded.size()), double(reference.size()), 16000 * 0.06) << format.name;
    EXPECT_NEAR(double(decoded.size()), double(soxDecode16k(speech).size()), 16000 * 0.1) << format.name;
    EXPECT_GT(correlation(energyEnvelope(reference), energyEnvelope(decoded)), 0.95) << format.name;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioFileReaderFormats,
    testing::Values(Format{"wav48kStereo", {"-r", "48000", "-c", "2", "-b", "16"}, "wav"},
                    Format{"wav44kFloat", {"-r", "44100", "-e", "floating-point", "-b", "32"}, "wav"},
                    Format{"flac", {"-r", "44100", "-c", "2"}, "flac"},
                    Format{"oggVorbis", {"-r", "48000", "-c", "2"}, "ogg"},
                    Format{"mp3", {"-r", "44100", "-c", "2"}, "mp3"}, Format{"aiff", {"-r", "22050"}, "aiff"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AudioFileReader, ReadsJfkSampleInFull)
{
    const Samples samples = AudioFileReader::readNow(jfkWav());
    EXPECT_EQ(samples.size(), 176000u); // 11 s at 16 kHz, already in the working format
}

TEST(AudioFileReader, MissingFileIsNotFoundBeforeAnyDecoding)
{
    IsolatedDirs dirs;
    try {
        // Calls openFile directly, so the error has to come from opening, with no read started.
        AudioFileReader::openFile(dirs.path() + "/nothing.wav");
        FAIL();
    } catch (const AudioFileException &e) {
        EXPECT_EQ(e.error(), AudioFileError::notFound);
    }
}

TEST(AudioFileReader, GarbageIsUnreadableAndReportedThroughTheTask)
{
    IsolatedDirs dirs;
    const QString path = dirs.path() + "/notes.m4a";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4000, 'x'));
    // Closed before the read, since QFile may still hold written bytes in its buffer.
    file.close();
    try {
        awaitTask(AudioFileReader().read(path));
        // FAIL returns from the test, so a read without an error cannot pass unnoticed.
        FAIL();
    } catch (const AudioFileException &e) {
        EXPECT_EQ(e.error(), AudioFileError::unreadable);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("notes.m4a"));
    }
}

TEST(AudioFileReader, EmptyFileGivesNoSamples)
{
    IsolatedDirs dirs;
    const QString path = dirs.path() + "/empty.wav";
    // Trimming to zero length leaves a valid WAV header with no samples, which must read as empty
    // audio and not as an error.
    const auto r = runTool("sox", {"-n", "-r", "48000", "-c", "1", path, "trim", "0", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(AudioFileReader::readNow(path).empty());
}
