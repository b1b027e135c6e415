/*
 * Splits a text into word or sentence ranges with ICU's root-locale break iterators; each range
 * runs from one boundary to the next, so together they cover the text without gaps.
 */
#include "platform/language/TextBoundaries.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>

namespace sonavra::language {

namespace {

enum class Kind { Word, Sentence };

QList<TextRange> segments(const QString& text, Kind kind)
{
    QList<TextRange> out;
    if (text.isEmpty())
        return out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        kind == Kind::Word ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
                           : icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without an iterator the whole text becomes a single range, so callers still get full
        // coverage.
        out.append({0, text.size(), kind == Kind::Word});
        return out;
    }
    icu::UnicodeString input(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    it->setText(input);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        TextRange r{start, end - start, true};
        // The rule status describes the segment that ends at the current boundary; blanks and
        // punctuation rank below UBRK_WORD_NUMBER. "Hi 5" gives "Hi" as word, the blank as
        // non-word and "5" as word.
        if (kind == Kind::Word)
            r.isWord = it->getRuleStatus() >= UBRK_WORD_NUMBER;
        out.append(r);
    }
    return out;
}

} // namespace

QList<TextRange> wordSegments(const QString& text)
{
    return segments(text, Kind::Word);
}
QList<TextRange> sentenceSegments(const QString& text)
{
    return segments(text, Kind::Sentence);
}

} // namespace sonavra::language
