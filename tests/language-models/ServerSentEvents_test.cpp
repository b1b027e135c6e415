/*
 * Checks how a byte stream becomes lines and how a line becomes a payload. SseLineSplitter keeps
 * state between pieces, so its tests cut the input in many places, while sseDataPayload is tested
 * one line at a time.
 */
#include "language-models/ServerSentEvents.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// finish() must come after the last piece: it hands out a final line that had no terminator.
QList<QByteArray> splitAll(const QList<QByteArray> &pieces)
{
    SseLineSplitter s;
    QList<QByteArray> lines;
    for (const QByteArray &p : pieces)
        lines += s.feed(p);
    if (auto last = s.finish())
        lines.append(*last);
    return lines;
}

} // namespace

TEST(SseLineSplitter, SameLinesWhereverTheBytesAreCut)
{
    const QByteArray text = "data: a\r\n\r\n: ping\rdata: b\n\ndata: \xc3\xbc\xf0\x9f\x91\x8b\r\nlast";
    const QList<QByteArray> expected = {"data: a", "", ": ping", "data: b", "", "data: \xc3\xbc\xf0\x9f\x91\x8b",
                                        "last"};
    ASSERT_EQ(splitAll({text}), expected);
    // Tries every pair of cuts, also those inside "\r\n" or a multi-byte character. Equal
    // positions give empty pieces, which must change nothing.
    for (qsizetype a = 0; a <= text.size(); ++a) {
        for (qsizetype b = a; b <= text.size(); ++b) {
            const auto lines = splitAll({text.left(a), text.mid(a, b - a), text.mid(b)});
            ASSERT_EQ(lines, expected) << "cut at " << a << " and " << b;
        }
    }
}

TEST(SseLineSplitter, CrThenLfInNextPieceIsOneTerminator)
{
    // The "\n" opening the second piece still belongs to "a\r". The "\r" of the third piece comes
    // after "b\r" and ends an empty line.
    EXPECT_EQ(splitAll({"a\r", "\nb\r", "\r\n"}), (QList<QByteArray>{"a", "b", ""}));
}

TEST(SseDataPayload, OnlyExactDataLinesCount)
{
    // An empty payload differs from none: "data:" gives "", while [DONE] gives none once the
    // blanks around it are cut.
    struct Case
    {
        QByteArray line;
        std::optional<QByteArray> payload;
    } cases[] = {
        {"data: {\"a\":1}", QByteArray("{\"a\":1}")},
        {"data:{\"a\":1}", QByteArray("{\"a\":1}")},
        {"data: \t {\"a\":1} \t", QByteArray("{\"a\":1}")},
        {" data: {\"a\":1}", std::nullopt},
        {"Data: {\"a\":1}", std::nullopt},
        {"event: message_start", std::nullopt},
        {": keep-alive", std::nullopt},
        {"", std::nullopt},
        {"data: [DONE]", std::nullopt},
        {"data:[DONE] ", std::nullopt},
        {"data: [DONE]x", QByteArray("[DONE]x")},
        {"data:", QByteArray("")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sseDataPayload(c.line), c.payload) << c.line.constData();
}
