// The readers of the engine bundle's files: the phoneme inventory, the substitution costs and
// the phonotactic table. The files come from a download, so every bound is checked.
#include "Sonavocab/PhonemeVocab.h"
#include "Sonavocab/PhonotacticLanguageID.h"
#include "Sonavocab/SubstitutionCosts.h"
#include <QTemporaryDir>

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace sonavocab;

namespace {

// Opening with WriteOnly truncates, so a test can write one path again and again and only the
// latest bytes remain. The file is closed when the helper returns, which flushes it before a
// reader opens it. A failed ASSERT leaves just this helper, not the calling test.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(PhonemeVocab, BuildsTheInventory)
{
    // With no tokens given there is still one slot, the empty string at id 0, and that is also the
    // padding id.
    const PhonemeVocab empty;
    EXPECT_EQ(empty.tokens(), std::vector<QString>{QString()});
    EXPECT_EQ(empty.padID(), 0);
    EXPECT_TRUE(empty.phonesLongestFirst().empty());
    EXPECT_TRUE(empty.encode("abc").empty());

    // The ids are sparse on purpose: the highest is 9, so the token list has 10 slots, and 0, 2
    // and 7 are left as empty strings. "<pad>" sits at 3 to show that its id is looked up; the
    // inventory without it further down falls back to 0.
    const PhonemeVocab vocab({{"<pad>", 3}, {"<unk>", 1}, {"t", 4}, {"ʃ", 5}, {"tʃ", 6}, {"a", 8}, {"é", 9}});
    EXPECT_EQ(vocab.padID(), 3);
    EXPECT_EQ(vocab.tokens().size(), 10u);
    EXPECT_EQ(vocab.tokens()[7], QString()); // a gap
    // The only phone of two characters has to come first: if "t" were tried before "tʃ", the word
    // "tʃa" would split into 4, 5, 8 instead of 6, 8.
    EXPECT_EQ(vocab.phonesLongestFirst().front().id, 6);
    EXPECT_EQ(PhonemeVocab({{"a", 1}}).padID(), 0);

    const QList<std::pair<QString, std::vector<int64_t>>> cases{
        {"tʃa", {6, 8}},          {"t\u0361ʃa", {6, 8}}, // the tie bar is dropped before splitting
        {"ˈtʃ ˌa\u200D", {6, 8}},                        // stress marks, spaces, joiners
        {"ˈˌ \u200D\u0361", {}},  {"txa", {4, 8}},       // an unknown character is skipped
        {"<pad><unk>", {8}},                             // marker tokens are never produced ("a" of "pad" is a phone)
        {"\u00e9", {9}},          {"e\u0301", {9}},      // canonically equivalent spellings
    };
    for (const auto& [text, ids] : cases)
        EXPECT_EQ(vocab.encode(text), ids) << text.toStdString();
}

TEST(PhonemeVocab, LoadsOnlyWellFormedFiles)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/vocab.json";
    write(path, R"({"<pad>": 0, "a": 1, "b": 2})");
    EXPECT_EQ(PhonemeVocab::load(path).tokens().size(), 3u);

    // In order: no content, an array in place of an object, then ids that are a string, a
    // fraction, negative, far beyond 64 bits and exactly 2^32, and last an object that is not
    // closed.
    const QList<QByteArray> bad{
        "",
        "[1, 2]",
        R"({"a": "1"})",
        R"({"a": 1.5})",
        R"({"a": -1})",
        R"({"a": 1e300})",
        R"({"a": 4294967296})",
        R"({"a": 1)",
    };
    for (const QByteArray& bytes : bad) {
        write(path, bytes);
        EXPECT_THROW(PhonemeVocab::load(path), PhonemeVocab::LoadError) << bytes.toStdString();
    }
    EXPECT_THROW(PhonemeVocab::load(dir.path() + "/missing.json"), PhonemeVocab::LoadError);
}

TEST(SubstitutionCosts, TakesOnlyAFileOfTheRightSize)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/phoneme_cost.u8";
    // A table for 3 phonemes is 3 × 3 = 9 bytes, one byte per ordered pair.
    write(path, QByteArray(9, '\x28'));
    const auto costs = SubstitutionCosts::load(path, 3);
    ASSERT_TRUE(costs);
    EXPECT_EQ(costs->size, 3);
    EXPECT_EQ(costs->matrix.size(), 9u);
    // One byte short, one byte too many and an empty file: the length must match exactly, so a
    // longer file is not cut down to fit.
    for (int bytes : {8, 10, 0}) {
        write(path, QByteArray(bytes, '\x28'));
        EXPECT_FALSE(SubstitutionCosts::load(path, 3)) << bytes;
    }
    // The 9-byte file is put back so that a refusal can come only from the size argument. This
    // matters for -3, whose square is 9 as well and would pass a check of the product alone.
    write(path, QByteArray(9, '\x28'));
    EXPECT_FALSE(SubstitutionCosts::load(path, 0));
    EXPECT_FALSE(SubstitutionCosts::load(path, -3));
    // The square of 2^40 is 2^80, which does not fit in 64 bits, so the size has to be bounded
    // before it is multiplied.
    EXPECT_FALSE(SubstitutionCosts::load(path, int64_t(1) << 40)); // never a huge allocation
    EXPECT_FALSE(SubstitutionCosts::load(dir.path() + "/missing", 3));
}

namespace {

// Writes phonotactic tables for the tests.
struct Table
{
    // One language's record. The indices in the orders are positions in the symbols list, not
    // symbols themselves, and a context in orders[n] must hold exactly n of them, because the
    // format writes no context length.
    struct Language
    {
        QByteArray code;
        // Enters the smoothing: with addK 0.5 and a total count of 10, the denominator is 10 + 0.5
        // × 4 = 12, the 12 in the margin worked out in the guessing test.
        uint16_t vocabSize = 4;
        std::vector<uint16_t> symbols;
        // per order: groups of (context indices, [(index, count)])
        std::array<std::vector<std::pair<std::vector<uint8_t>, std::vector<std::pair<uint8_t, uint64_t>>>>, 3> orders;
    };
    double addK = 0.5;
    std::vector<Language> languages;

    // Writes seven bits a byte, lowest first, with the top bit set while more follow. 12345 is 96
    // × 128 + 57, so it becomes 0xB9 (57 with the top bit) and 0x60 (96). The do-while gives zero
    // its one byte.
    static void varint(QByteArray& out, uint64_t v)
    {
        do {
            uint8_t b = v & 0x7f;
            v >>= 7;
            out.append(char(b | (v ? 0x80 : 0)));
        } while (v);
    }
    static void u16(QByteArray& out, uint16_t v)
    {
        out.append(char(v & 0xff));
        out.append(char(v >> 8));
    }
    QByteArray bytes() const
    {
        // The length is passed so that the array takes exactly these bytes: four of magic, the
        // version 2 and the order 3.
        QByteArray out("PHL1\x02\x03", 6);
        uint64_t bits;
        // Copies the bit pattern of the double into an integer, so that the shifts below write it
        // low byte first whatever the byte order of the host.
        std::memcpy(&bits, &addK, 8);
        for (int i = 0; i < 8; ++i)
            out.append(char((bits >> (8 * i)) & 0xff));
        // Ends the header at 6 + 8 + 2 = 16 bytes; the malformed cases below cut the table by that
        // number.
        u16(out, uint16_t(languages.size()));
        for (const Language& l : languages) {
            out.append(char(l.code.size()));
            out.append(l.code);
            u16(out, l.vocabSize);
            // A value that the reader steps over. It takes two bytes here, so a reader that
            // skipped a single byte would lose its place in the rest of the record.
            varint(out, 12345);
            out.append(char(l.symbols.size()));
            for (uint16_t s : l.symbols)
                u16(out, s);
            for (const auto& groups : l.orders) {
                varint(out, groups.size());
                for (const auto& [context, entries] : groups) {
                    for (uint8_t c : context)
                        out.append(char(c));
                    varint(out, entries.size());
                    for (const auto& [index, count] : entries) {
                        out.append(char(index));
                        varint(out, count);
                    }
                }
            }
        }
        return out;
    }
};

// A language that knows one symbol, seen 10 times on its own, after itself and after two of
// itself. Streams of that symbol therefore score high for it, and other symbols get only the
// smoothed share.
Table::Language language(const QByteArray& code, uint16_t favourite)
{
    Table::Language l;
    l.code = code;
    l.symbols = {favourite};
    l.orders[0] = {{{}, {{0, 10}}}};
    l.orders[1] = {{{0}, {{0, 10}}}};
    l.orders[2] = {{{0, 0}, {{0, 10}}}};
    return l;
}

// Turns the outcome into text so that successes and failures fit one table of cases. Only
// LoadError is caught; another exception type would escape and fail the test.
QString loadError(const QByteArray& bytes)
{
    try {
        PhonotacticLanguageID::parse(bytes);
    } catch (const PhonotacticLanguageID::LoadError& error) {
        return QString::fromUtf8(error.what());
    }
    return "loaded";
}

} // namespace

TEST(PhonotacticLanguageID, RejectsMalformedTables)
{
    Table table;
    table.languages = {language("en", 7)};
    // Ends with the last entry of the last order: one byte for the symbol index, then one byte for
    // the count 10. The edits below rely on this when they change the second byte from the end or
    // drop the last one.
    const QByteArray good = table.bytes();
    const QString wrong = "not a v2 order-3 table";

    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString error;
    };
    // Five bytes stop just before the order byte. The two variants show that the version is judged
    // first: a wrong one is reported as such, a right one as a truncated file.
    QByteArray badVersion5("PHL1\x01", 5);
    QByteArray goodVersion5("PHL1\x02", 5);
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    QByteArray badOrder = good;
    badOrder[5] = 2;
    // Keeps the whole header, which still promises one language. The literal is split after the
    // first byte because "e" is a hex digit and would otherwise be read as part of the escape.
    QByteArray runaway = good.left(16);
    runaway.append("\x02"
                   "en"
                   "\x04\x00"
                   "\xff\xff",
                   8); // the skipped count never ends
    QByteArray badIndex = good;
    badIndex[badIndex.size() - 2] = 5; // the last entry's symbol index, past the one symbol
    // Swaps the one-byte count for nine bytes of seven set bits, 63 in all, and a tenth that adds
    // the top bit. The number is complete, so it is refused for its value and not as truncated.
    QByteArray hugeValue = good.left(good.size() - 1);
    hugeValue.append("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 10); // a count of 2^64 - 1
    const QList<Case> cases{
        {"three bytes", "PHL", "truncated"},
        {"wrong magic", badMagic, wrong},
        {"five bytes, wrong version", badVersion5, wrong},
        {"five bytes, version 2", goodVersion5, "truncated"},
        {"wrong order", badOrder, wrong},
        {"13 header bytes", good.left(13), "truncated"},
        {"cut in a record", good.left(good.size() - 1), "truncated"},
        {"endless varint", runaway, "truncated"},
        {"symbol index out of range", badIndex, "symbol index out of range"},
        {"count past 2^63", hugeValue, "value out of range"},
        {"good", good, "loaded"},
        {"trailing bytes ignored", good + "junk", "loaded"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError(c.bytes), c.error) << c.what;

    // A table of no languages is well formed and loads; there is just nothing to choose from, so
    // the guess is empty.
    Table none;
    const auto empty = PhonotacticLanguageID::parse(none.bytes());
    EXPECT_FALSE(empty->guess({1, 2, 3}));
}

TEST(PhonotacticLanguageID, GuessesFromTheStream)
{
    Table table;
    table.languages = {language("de", 7), language("fr", 9)};
    const auto id = PhonotacticLanguageID::parse(table.bytes());

    EXPECT_FALSE(id->guess({}));
    EXPECT_FALSE(id->guess({7, 7}, QSet<QString>{"ja"}));
    // The stream holds the symbol of "fr", but the second argument limits the choice to "de". With
    // a single candidate there is no runner-up, and the confidence is 1.
    const auto only = id->guess({9}, QSet<QString>{"de"});
    ASSERT_TRUE(only);
    EXPECT_EQ(only->language, "de");
    EXPECT_FLOAT_EQ(only->confidence, 1.0f);

    // A one-id stream is scored with the unigram term alone; an unseen id still gets the
    // smoothed share: the margin is ln(0.05·10.5/12) − ln(0.05·0.5/12).
    const auto one = id->guess({7});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->language, "de");
    // The confidence is 1 − e^(−margin). The weight 0.05 and the denominator 12 cancel, which
    // leaves the ratio 10.5 / 0.5 = 21 and a confidence of 1 − 1/21, about 0.952.
    EXPECT_NEAR(one->confidence, 1 - std::exp(-std::log(10.5 / 0.5)), 1e-6);
    EXPECT_EQ(id->guess({9, 9, 9})->language, "fr");
    // The low 16 bits of a stream id are its symbol.
    EXPECT_EQ(id->guess({9 + 65536})->language, "fr");
    // Equal scores: confidence 0.
    Table twins;
    twins.languages = {language("de", 7), language("nl", 7)};
    EXPECT_FLOAT_EQ(PhonotacticLanguageID::parse(twins.bytes())->guess({7, 9})->confidence, 0.0f);
}

TEST(PhonotacticLanguageID, JapaneseKoreanOverride)
{
    Table table;
    table.languages = {language("ja", 7), language("ko", 8), language("en", 20)};
    const auto id = PhonotacticLanguageID::parse(table.bytes());
    // "ja" leads on a mixed stream by about 0.375; a biased "ko" comes within 0.5 and takes
    // over, unless "ja" is biased too or the lead stays 0.5 or more.
    const std::vector<int64_t> close{7, 8, 7, 8, 7};
    // The second argument restricts the languages and the third biases them, so nullopt is passed
    // to leave the choice open while the bias varies.
    EXPECT_EQ(id->guess(close)->language, "ja");
    EXPECT_EQ(id->guess(close, std::nullopt, QSet<QString>{"ko"})->language, "ko");
    EXPECT_EQ(id->guess(close, std::nullopt, QSet<QString>{"ko", "ja"})->language, "ja");
    EXPECT_EQ(id->guess({7, 7, 7, 7, 7, 7}, std::nullopt, QSet<QString>{"ko"})->language, "ja");
}
