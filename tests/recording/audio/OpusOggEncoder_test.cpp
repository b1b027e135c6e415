/*
 * Encodes generated audio and checks the stream twice: page by page with a small parser here, then
 * with opusinfo and opusdec as independent readers. The parser covers what the encoder sets
 * itself, such as flags, serial, sequence and granule positions, while the tools confirm that the
 * result plays at the expected length. Separate tests cover refused sample rates and the serial
 * number.
 */
#include "recording/audio/OpusOggEncoder.h"

#include "support/audio/AudioTestTools.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <opus/opus.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace sonavra;
using sonavra::test::runTool;

namespace {

struct Page
{
    int flags = 0;
    qint64 granule = 0;
    quint32 serial = 0;
    quint32 sequence = 0;
    QByteArray body;
    int packets = 0;
};

// Reads n bytes, at most 8, as a little-endian number, starting with the highest: bytes 01 02 give
// 0x0201 = 513. The cast to quint8 keeps bytes above 127 from turning negative.
quint64 le(const QByteArray &b, int at, int n)
{
    quint64 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Splits the stream by the lengths in each page header: 27 fixed bytes, one length byte per
// segment, then the body. The next page must start right where the body ends.
QList<Page> parsePages(const QByteArray &stream)
{
    QList<Page> pages;
    int at = 0;
    while (at < stream.size()) {
        EXPECT_EQ(stream.mid(at, 4), "OggS");
        Page page;
        page.flags = quint8(stream[at + 5]);
        page.granule = qint64(le(stream, at + 6, 8));
        page.serial = quint32(le(stream, at + 14, 4));
        page.sequence = quint32(le(stream, at + 18, 4));
        const int segments = quint8(stream[at + 26]);
        int bodySize = 0;
        for (int i = 0; i < segments; ++i) {
            const int lace = quint8(stream[at + 27 + i]);
            bodySize += lace;
            // A packet ends at the first length below 255: 600 bytes are stored as 255, 255, 90.
            // Only packets that end on this page are counted.
            page.packets += lace < 255;
        }
        page.body = stream.mid(at + 27 + segments, bodySize);
        pages.append(page);
        at += 27 + segments + bodySize;
    }
    return pages;
}

// A 220 Hz tone whose level swings three times a second between silence and 0.3, so packets are
// not all alike.
Samples speechLike(std::size_t n)
{
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = 0.3f * float(std::sin(2 * std::numbers::pi * 220 * double(i) / 16000))
               * float(0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * double(i) / 16000));
    return s;
}

} // namespace

// Sample count, then the final granule position at 48 kHz.
class OpusOggEncoderStream : public testing::TestWithParam<std::pair<std::size_t, qint64>>
{};

TEST_P(OpusOggEncoderStream, FollowsTheOggOpusLayoutAndDecodes)
{
    const auto [count, finalGranule] = GetParam();
    OpusOggEncoder encoder(16000);
    // 20 ms at 16 kHz.
    EXPECT_EQ(encoder.frameSize(), 320);
    const QByteArray stream = encoder.encode(speechLike(count));
    const QList<Page> pages = parsePages(stream);
    ASSERT_GE(pages.size(), 3);

    const Page &head = pages[0];
    EXPECT_EQ(head.flags, 0x02); // begin of stream
    EXPECT_EQ(head.granule, 0);
    EXPECT_EQ(head.packets, 1);
    EXPECT_EQ(head.body, QByteArray::fromHex("4f7075734865616401013801803e0000000000"));
    EXPECT_EQ(pages[1].flags, 0);
    EXPECT_EQ(pages[1].packets, 1);
    // The length is given because the text contains zero bytes, where a plain literal would be
    // cut: 8 + 4 + 7 + 4 = 23.
    EXPECT_EQ(pages[1].body, QByteArray("OpusTags\x07\x00\x00\x00sonavra\x00\x00\x00\x00", 23));

    const Page &last = pages.last();
    EXPECT_EQ(last.flags & 0x04, 0x04); // end of stream
    EXPECT_EQ(last.granule, finalGranule);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].serial, quint32(encoder.serialNumber()));
        EXPECT_EQ(pages[i].sequence, quint32(i));
        // Only the last page may end the stream; a reader would stop at an earlier flag.
        if (i > 0 && i < pages.size() - 1) {
            EXPECT_EQ(pages[i].flags & 0x04, 0);
        }
    }

    test::IsolatedDirs dirs;
    const QString path = dirs.path() + "/take.opus";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stream);
    file.close();
    const auto info = runTool("opusinfo", {path});
    EXPECT_EQ(info.exitCode, 0) << info.out.toStdString() << info.err.toStdString();
    EXPECT_FALSE(info.out.contains("WARNING")) << info.out.toStdString();
    EXPECT_FALSE(info.err.contains("WARNING")) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Pre-skip: 312")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("Encoded with sonavra")) << info.out.toStdString();

    const QString decoded = dirs.path() + "/decoded.wav";
    const auto dec = runTool("opusdec", {"--rate", "48000", "--quiet", path, decoded});
    ASSERT_EQ(dec.exitCode, 0) << dec.err.toStdString();
    // opusdec drops the pre-skip and ends at the last granule position.
    const auto length = runTool("soxi", {"-s", decoded});
    // For empty input this leaves 960 - 312 = 648 samples.
    EXPECT_EQ(length.out.trimmed().toLongLong(), finalGranule - 312);
}

// Granules count 48 kHz samples, so a 20 ms frame adds 960. The stream has one frame more than the
// input fills: 320 samples give 2 frames, 321 give 3, and 192007 fill 601 and give 602. A page
// holds at most 255 segments, so the last case must spread its audio over several pages.
INSTANTIATE_TEST_SUITE_P(Lengths, OpusOggEncoderStream,
                         testing::Values(std::pair<std::size_t, qint64>{0, 960},
                                         std::pair<std::size_t, qint64>{320, 1920},
                                         std::pair<std::size_t, qint64>{321, 2880},
                                         std::pair<std::size_t, qint64>{16000 * 12 + 7, 602 * 960}));

TEST(OpusOggEncoder, RefusesRatesLibopusDoesNotTake)
{
    // libopus takes only 8, 12, 16, 24 and 48 kHz. The exception must carry the library's own
    // status code.
    try {
        OpusOggEncoder encoder(44100);
        FAIL() << "44.1 kHz accepted";
    } catch (const OpusOggEncoder::Exception &e) {
        EXPECT_EQ(e.error(), OpusOggEncoder::EncodeError::encoderCreateFailed);
        EXPECT_EQ(e.status(), OPUS_BAD_ARG);
    }
}

TEST(OpusOggEncoder, SerialNumbersAreRandomAndNeverZero)
{
    std::set<int> serials;
    for (int i = 0; i < 8; ++i) {
        OpusOggEncoder encoder(16000);
        // Positive as an int, so the value stays the same when the page test compares it as
        // unsigned.
        EXPECT_GT(encoder.serialNumber(), 0);
        serials.insert(encoder.serialNumber());
    }
    // One repeat among eight is tolerated, so chance does not fail the test; a constant serial
    // does.
    EXPECT_GE(serials.size(), 7u);
}
