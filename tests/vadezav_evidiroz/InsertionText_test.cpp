/*
 * Pins down how a result's text is fitted to what stands before the cursor: whether a space goes
 * in front and which case the first word takes. A table gives context, text and switch together
 * with the exact string to type, and runs as one parameterised test. Two smaller tests call the
 * helpers for white space and for the first word's case directly.
 */
#include "vadezav_evidiroz/InsertionText.h"

#include <gtest/gtest.h>

#include <optional>

namespace keyboard {
namespace {

// One row of the table. A null context means that nothing is known about the text before the
// cursor; a null expectation means that nothing is typed, which is not the same as typing an empty
// string.
struct InsertionCase
{
    const char *name;
    std::optional<QString> context;
    QString text;
    bool autocapitalize;
    std::optional<QString> expected;
};

class InsertionTextTest : public ::testing::TestWithParam<InsertionCase>
{};

TEST_P(InsertionTextTest, FitsTheTextToWhatIsBeforeTheCursor)
{
    const InsertionCase &c = GetParam();
    const sonavra::PendingResult result{QUuid::createUuid(), c.text};
    EXPECT_EQ(insertionText(result, c.context, c.autocapitalize), c.expected);
}

// Space and case are decided separately. "Hello." with "world" gets a space, because the context
// does not end in white space, and a capital, because a sentence has ended: " World". With the
// switch off only the space rule is left, so "hello" with "The" gives " The". Spaces already in
// the text stay and the joining one is added to them, so two leading spaces become three.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertionTextTest,
    ::testing::Values(
        InsertionCase{"after a full stop", QStringLiteral("Hello."), QStringLiteral("world"), true,
                      QStringLiteral(" World")},
        InsertionCase{"mid sentence", QStringLiteral("hello"), QStringLiteral("The cat"), true,
                      QStringLiteral(" the cat")},
        InsertionCase{"after a space", QStringLiteral("hello "), QStringLiteral("The cat"), true,
                      QStringLiteral("the cat")},
        InsertionCase{"after a line feed", QStringLiteral("Hi\n"), QStringLiteral("ok"), true, QStringLiteral("Ok")},
        InsertionCase{"no context", std::nullopt, QStringLiteral("hello"), true, QStringLiteral("Hello")},
        InsertionCase{"empty context", QString(), QStringLiteral("hello"), true, QStringLiteral("Hello")},
        InsertionCase{"capitalisation off", std::nullopt, QStringLiteral("hello"), false, QStringLiteral("hello")},
        InsertionCase{"capitalisation off keeps the space rule", QStringLiteral("hello"), QStringLiteral("The"), false,
                      QStringLiteral(" The")},
        InsertionCase{"the pronoun", QStringLiteral("so"), QStringLiteral("I think"), true, QStringLiteral(" I think")},
        InsertionCase{"a place name keeps its capital", QStringLiteral("we met"), QStringLiteral("London was grey"),
                      true, QStringLiteral(" London was grey")},
        InsertionCase{"no-break space after a full stop", QStringLiteral("the end.\u00A0"), QStringLiteral("next"),
                      true, QStringLiteral("Next")},
        InsertionCase{"zero width space counts as white", QStringLiteral("end.\u200B"), QStringLiteral("next"), true,
                      QStringLiteral("Next")},
        InsertionCase{"question mark", QStringLiteral("Why?"), QStringLiteral("because"), true,
                      QStringLiteral(" Because")},
        InsertionCase{"leading spaces: the first word is adjusted", QStringLiteral("Done."),
                      QStringLiteral("  next one"), true, QStringLiteral("   Next one")},
        InsertionCase{"case mapping may lengthen the word", QStringLiteral("Done."), QStringLiteral("ßtraße"), true,
                      QStringLiteral(" SStraße")},
        InsertionCase{"a combining mark stays with its letter", QStringLiteral("Done."), QStringLiteral("e\u0301te"),
                      true, QStringLiteral(" E\u0301te")},
        InsertionCase{"empty text types nothing", QStringLiteral("Hello."), QString(), true, std::nullopt},
        InsertionCase{"only spaces", QStringLiteral("Hello."), QStringLiteral("   "), true, QStringLiteral("    ")}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores here, so "after a full stop"
        // becomes "after_a_full_stop". The results must stay distinct after the replacement.
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(WhitespaceLike, CoversWhiteSpaceSeparatorsAndTheInvisibleSpaces)
{
    for (const char16_t c : {u' ', u'\t', u'\n', u'\r', u'\u000B', u'\u000C', u'\u0085', u'\u2028', u'\u2029',
                             u'\u200B', u'\uFEFF', u'\u00A0', u'\u3000', u'\u2003'})
        EXPECT_TRUE(isWhitespaceLike(QString(QChar(c)))) << int(c);
    // The zero width joiner and the soft hyphen are invisible too, but they occur inside words and
    // must not count as a gap.
    for (const char16_t c : {u'a', u'.', u'\u200D', u'\u00AD'})
        EXPECT_FALSE(isWhitespaceLike(QString(QChar(c)))) << int(c);
    EXPECT_FALSE(isWhitespaceLike(QString()));
}

TEST(FirstWordCase, LowerCasesAfterAWordUnlessTheWordKeepsItsCapital)
{
    EXPECT_EQ(adjustingFirstWordCase(QStringLiteral("The cat"), QStringLiteral("o")), QStringLiteral("the cat"));
    EXPECT_EQ(adjustingFirstWordCase(QStringLiteral("the cat"), std::nullopt), QStringLiteral("The cat"));
    EXPECT_EQ(adjustingFirstWordCase(QStringLiteral("I'm"), QStringLiteral("o")), QStringLiteral("I'm"));
    // Without a word there is nothing to change, and the spaces come back as they were.
    EXPECT_EQ(adjustingFirstWordCase(QStringLiteral("   "), std::nullopt), QStringLiteral("   "));
}

} // namespace
} // namespace keyboard
