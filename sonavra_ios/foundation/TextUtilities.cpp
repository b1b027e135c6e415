/*
 * Measures, classifies and cleans strings with functions that keep nothing between calls except
 * patterns compiled once. Counting and script detection follow Unicode units, through Qt's
 * grapheme finder and ICU, not single QChars. The cleaning functions run ordered pattern passes
 * over a copy, and translated text goes through the same markup stripping.
 */
#include "foundation/TextUtilities.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace sonavra {

qsizetype perceivedLength(const QString &text)
{
    // The finder starts at position 0, so each step lands on the end of one cluster; empty text
    // gives -1 at once and counts 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

int wordCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return int(text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
    const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    words->setText(unicode);
    int count = 0;
    words->first();
    // The rule status describes the segment ending at this boundary: "Hello, world" splits into
    // "Hello", ",", " " and "world", and the middle two are UBRK_WORD_NONE, which gives 2.
    for (int32_t end = words->next(); end != icu::BreakIterator::DONE; end = words->next())
        if (words->getRuleStatus() != UBRK_WORD_NONE)
            ++count;
    return count;
}

bool startsRightToLeft(const QString &text)
{
    struct Range
    {
        char32_t from, to;
    };
    static constexpr Range rightToLeftScalarRanges[] = {
        {0x0590, 0x08FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}, {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF},
    };
    // Whole code points are needed, since the last two ranges lie above 0xFFFF. The first letter
    // decides, whatever follows it.
    for (char32_t c : text.toUcs4()) {
        if (!u_isUAlphabetic(UChar32(c)))
            continue;
        for (const Range &r : rightToLeftScalarRanges)
            if (c >= r.from && c <= r.to)
                return true;
        return false;
    }
    return false;
}

QString stripInlineMarkup(const QString &text)
{
    // Double marks go before single ones: the single-star rule alone would turn "**a**" into
    // "*a*". The lookarounds leave "2*3*4" and "snake_case_name" whole.
    static const QList<QPair<QRegularExpression, QString>> rules{
        {QRegularExpression(QStringLiteral("\\[([^\\]]*)\\]\\([^)]*\\)")), QStringLiteral("\\1")}, // [text](url)
        {QRegularExpression(QStringLiteral("`([^`]*)`")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("\\*\\*(.+?)\\*\\*")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("__(.+?)__")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("~~(.+?)~~")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("(?<![\\w*])\\*(?!\\s)(.+?)(?<!\\s)\\*(?![\\w*])")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("(?<!\\w)_(?!\\s)(.+?)(?<!\\s)_(?!\\w)")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("\\\\([\\\\`*_\\[\\]()~])")), QStringLiteral("\\1")}, // escapes
    };
    QString out = text;
    for (const auto &[pattern, replacement] : rules)
        out.replace(pattern, replacement);
    return out;
}

QString localizedPlainString(const char *key)
{
    return stripInlineMarkup(QCoreApplication::translate("Sonavra", key));
}

QString cleanTranscriptAnnotations(const QString &text)
{
    // Lazy spans that close on the same line; a dot never crosses a line break.
    static const QRegularExpression annotations(QStringLiteral(R"(\[.*?\]|\(.*?\)|\*.*?\*)"));
    static const QRegularExpression spaces(QStringLiteral(" +"));
    QString cleaned = text;
    cleaned.remove(annotations);
    // Collapsing must follow the removal, which leaves the spaces from both sides of a span: "Hi
    // [noise] there" has two in a row at this point.
    cleaned.replace(spaces, QStringLiteral(" "));
    qsizetype start = 0;
    qsizetype end = cleaned.size();
    while (start < end && cleaned.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && cleaned.at(end - 1) == QLatin1Char(' '))
        --end;
    return cleaned.mid(start, end - start);
}

} // namespace sonavra
