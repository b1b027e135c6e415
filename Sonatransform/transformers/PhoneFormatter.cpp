/*
 * Finds runs of spoken digit words, with an optional "plus" in front, and writes them as phone
 * numbers. The pattern only proposes candidates: formatPhonePhrase() turns the words into digits
 * and may still refuse, and layoutPhoneDigits() picks the grouping from the digit count.
 */
#include "Sonatransform/transformers/PhoneFormatter.h"

#include "Sonatransform/Support.h"

#include <QJsonObject>

namespace sonatransform {

using namespace support;

namespace {

const QHash<QString, QString>& phoneDigitWords()
{
    static const auto t = stringMap(table("phone").value(QLatin1String("phoneDigitWords")));
    return t;
}

// Eleven digits such as 12345678901 become 1-234-567-8901, or +1 234-567-8901 after "plus".
QString layoutPhoneDigits(const QString& d, bool plus)
{
    auto part = [&d](int from, int to) { return d.mid(from - 1, to - from + 1); }; // 1-based, inclusive
    if (d.size() == 11 && d.startsWith(QLatin1Char('1')))
        return (plus ? QStringLiteral("+1 ") : QStringLiteral("1-")) + part(2, 4) + QLatin1Char('-') + part(5, 7)
               + QLatin1Char('-') + part(8, 11);
    // Ten digits after "plus" are an international number without a country code we know:
    // the plus stays, as the caller said it.
    if (d.size() == 10 && !plus)
        return part(1, 3) + QLatin1Char('-') + part(4, 6) + QLatin1Char('-') + part(7, 10);
    if (d.size() == 7)
        return part(1, 3) + QLatin1Char('-') + part(4, 7);
    if (plus)
        return QLatin1Char('+') + d;
    QStringList groups;
    qsizetype i = 0;
    // Threes are cut off while five or more digits remain, so the last group has two to four: 8
    // digits give 3-3-2 and 13 give 3-3-3-4.
    while (d.size() - i >= 5) {
        groups.append(d.mid(i, 3));
        i += 3;
    }
    groups.append(d.mid(i));
    return groups.join(QLatin1Char('-'));
}

std::optional<QString> formatPhonePhrase(const QString& phrase)
{
    QString p = phrase.toLower();
    bool plus = false;
    if (p.startsWith(QLatin1String("plus"))) {
        plus = true;
        p = trimBlanks(p.mid(4));
    }
    // Repeats are written out before the split into words, so "double five" becomes "five five"
    // and each word is looked up alone.
    for (const QString& w : stringList(table("phone").value(QLatin1String("repeatDigitWords")))) {
        if (auto re = Regex::cached(QStringLiteral("\\bdouble ") + w + QStringLiteral("\\b")))
            p = re->replaceAllLiteral(p, w + QLatin1Char(' ') + w);
        if (auto re = Regex::cached(QStringLiteral("\\btriple ") + w + QStringLiteral("\\b")))
            p = re->replaceAllLiteral(p, w + QLatin1Char(' ') + w + QLatin1Char(' ') + w);
    }
    QString digits;
    // A word without an entry adds nothing, which is why the digits are counted again afterwards.
    for (const QString& piece : splitBlanks(p))
        digits += phoneDigitWords().value(piece);
    if (digits.size() < 7)
        return std::nullopt;
    return layoutPhoneDigits(digits, plus);
}

} // namespace

QString PhoneFormatter::transform(const QString& input, TransformContext&) const
{
    const QString k = wordTrie(phoneDigitWords().keys());
    // One word and six to fourteen more make runs of 7 to 15; arg() fills both places marked %1.
    auto re = Regex::cached(QStringLiteral("(?i)\\b(plus\\s+)?(%1)(?:\\s+(%1)){6,14}\\b").arg(k));
    if (!re)
        return input;
    return re->replaceBackwards(input,
                                [](const RegexMatch& m, const QString& s) { return formatPhonePhrase(m.text(s)); });
}

} // namespace sonatransform
