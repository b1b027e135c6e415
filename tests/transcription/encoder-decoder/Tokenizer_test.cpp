/*
 * Checks how Tokenizer turns language codes into prompts and token IDs into text, using a small
 * vocabulary in which a piece's position is its ID. The first positions matter: the tokenizer is
 * built with end token 1 and padding token 0, and the prompt prefix is expected at 2, 3 and 4.
 */
#include "transcription/encoder-decoder/CohereTranscriberError.h"
#include "transcription/encoder-decoder/Tokenizer.h"

#include <gtest/gtest.h>

using namespace sonavra::cohere;

namespace {

QStringList vocabulary()
{
    QStringList pieces{"<pad>", "<|endoftext|>", "<|startofcontext|>", "<|startoftranscript|>", "<|emo:undefined|>"};
    for (const QString &code : Tokenizer::supportedLanguages())
        pieces << Tokenizer::languagePiece(code);
    pieces << "<|unklang|>"
           << "<|pnc|>"
           << "<|nopnc|>"
           << "<|noitn|>"
           << "<|notimestamp|>"
           << "<|nodiarize|>";
    pieces << QString::fromUtf8("\u2581Hello") << QString::fromUtf8("\u2581world") << "<0x21>"
           << "<0xC3>"
           << "<0xA9>"
           << "<0x0A>"
           << "<0xzz>"
           << "<0xc3>"
           << "plain";
    return pieces;
}

Tokenizer tokenizer()
{
    return Tokenizer(vocabulary(), 1, 0);
}

QString errorMessage(const std::function<void()> &f)
{
    try {
        f();
    } catch (const CohereTranscriberError &e) {
        return e.localizedDescription();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(Tokenizer, PromptUsesLowercasedLanguageTwiceAndPunctuationSwitch)
{
    const Tokenizer t = tokenizer();
    EXPECT_EQ(t.promptTokens("EN", true),
              t.ids({"<|startofcontext|>", "<|startoftranscript|>", "<|emo:undefined|>", "<|en|>", "<|en|>", "<|pnc|>",
                     "<|noitn|>", "<|notimestamp|>", "<|nodiarize|>"}));
    const auto off = t.promptTokens("en", false);
    ASSERT_EQ(off.size(), 9u);
    // The punctuation token sits at index 5, after three prefix tokens and the language twice.
    EXPECT_EQ(off[5], t.ids({"<|nopnc|>"})[0]);
    EXPECT_EQ(t.promptTokens("unklang", true)[3], t.ids({"<|unklang|>"})[0]);
}

TEST(Tokenizer, UnsupportedLanguageAndMissingPromptTokenHaveTheirMessages)
{
    EXPECT_EQ(errorMessage([] { tokenizer().promptTokens("xx", true); }),
              "The Cohere model does not support language xx.");
    // The language is lowercased for the lookup, but the message repeats the caller's spelling.
    EXPECT_EQ(errorMessage([] { tokenizer().promptTokens("XX", true); }),
              "The Cohere model does not support language XX.");
    QStringList pieces = vocabulary();
    pieces.removeAll("<|noitn|>");
    EXPECT_EQ(errorMessage([&] { Tokenizer(pieces, 1, 0).promptTokens("en", true); }),
              "The Cohere tokenizer is missing required prompt token <|noitn|>.");
}

TEST(Tokenizer, RepeatedPieceMapsToHighestID)
{
    // Piece a has IDs 0 and 2, and the later one wins. The value 9 lies outside the three-piece
    // vocabulary, so no piece here counts as end or padding.
    const Tokenizer t({"a", "b", "a"}, 9, 9);
    EXPECT_EQ(t.ids({"a", "b"}), (std::vector<int32_t>{2, 1}));
}

TEST(Tokenizer, LanguageCandidatesFollowSupportedOrder)
{
    const Tokenizer t = tokenizer();
    const auto candidates = t.languageCandidateIDs();
    ASSERT_EQ(candidates.size(), 14u);
    EXPECT_EQ(candidates.front(), t.ids({"<|ar|>"})[0]);
    EXPECT_EQ(candidates.back(), t.ids({"<|zh|>"})[0]);
    EXPECT_EQ(t.promptPrefixIDs(), (std::vector<int32_t>{2, 3, 4}));
}

struct TextCase
{
    const char *name;
    std::vector<QString> pieces; // "#n" is a raw id
    QString text;
};

class TokenizerText : public testing::TestWithParam<TextCase>
{};

TEST_P(TokenizerText, TurnsIDsIntoText)
{
    const Tokenizer t = tokenizer();
    std::vector<int32_t> list;
    // An entry such as #-3 becomes the number -3 without a lookup, which lets a case use IDs that
    // no piece has.
    for (const QString &piece : GetParam().pieces)
        list.push_back(piece.startsWith('#') ? piece.mid(1).toInt() : t.ids({piece})[0]);
    EXPECT_EQ(t.text(list), GetParam().text);
}

// U+2581 stands for a space, and the one at the start of the text is trimmed. Byte pieces are
// joined before UTF-8 decoding: C3 and A9 together give é, while C3 alone is an incomplete
// character and gives nothing. The newline byte vanishes without leaving a space, and text stops
// at the end token, so world is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerText,
    testing::Values(TextCase{"words",
                             {QString::fromUtf8("\u2581Hello"), QString::fromUtf8("\u2581world"), "<0x21>"},
                             "Hello world!"},
                    TextCase{"twoByteCharacter", {"<0xC3>", "<0xA9>"}, QString::fromUtf8("é")},
                    TextCase{"lowerCaseHex", {"<0xc3>", "<0xA9>"}, QString::fromUtf8("é")},
                    TextCase{"loneLeadByte", {"<0xC3>"}, ""},
                    TextCase{"stopsAtEnd",
                             {QString::fromUtf8("\u2581Hello"), "<|endoftext|>", QString::fromUtf8("\u2581world")},
                             "Hello"},
                    TextCase{"newlineRemoved", {QString::fromUtf8("\u2581Hello"), "<0x0A>", "plain"}, "Helloplain"},
                    TextCase{"controlTokensAndBadHexSkipped", {"<|en|>", "<0xzz>", "plain", "<|pnc|>"}, "plain"},
                    TextCase{"paddingOutOfRangeAndNegativeSkipped", {"#0", "#-3", "#9999", "plain"}, "plain"}),
    [](const auto &info) { return std::string(info.param.name); });
