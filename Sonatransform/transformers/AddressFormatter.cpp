/*
 * Finds spoken street addresses with one large pattern and rebuilds each match in written form.
 * The pattern is assembled from the "address" word lists and only decides where an address may be;
 * formatAddressPhrase() then reads the matched words again from left to right, using the same
 * lists to translate them. Numbers pass through readNumber(), both for the house and for the unit.
 */
#include "Sonatransform/transformers/AddressFormatter.h"

#include "Sonatransform/Support.h"
#include "Sonatransform/transformers/NumberWords.h"

#include <QJsonObject>

namespace sonatransform {

using namespace support;

namespace {

// The name has to be one of the four lists loaded below. operator[] would insert an entry for any
// other name, which can move the maps that callers already hold references to.
const QHash<QString, QString>& words(const char* name)
{
    static const QJsonObject t = table("address");
    static QHash<QString, QHash<QString, QString>> maps = [] {
        QHash<QString, QHash<QString, QString>> out;
        for (const char* n : {"streetTypeWords", "directionWords", "unitWords", "addressNumberWords"})
            out.insert(QString::fromLatin1(n), stringMap(t.value(QLatin1String(n))));
        return out;
    }();
    return maps[QString::fromLatin1(name)];
}

// Reads a house or unit number from `i` on. A run such as "twenty one" or "two hundred" is one
// number (21, 200); digit-by-digit runs ("one two three") are concatenated (123).
QString readNumber(const QStringList& w, int& i)
{
    const auto& numbers = words("addressNumberWords");
    QStringList run;
    // Moves i past every number word or whole number, so the caller goes on with the first other
    // word. Without a number i stays put and the result is empty.
    while (i < w.size() && (numbers.contains(w[i]) || isWholeNumber(w[i])))
        run.append(w[i++]);
    if (run.isEmpty())
        return {};
    QString digits;
    // Compose the runs that read as one number; what stays a word is then read digit by digit.
    const QStringList composed = splitBlanks(composeEnglishNumbers(run.join(QLatin1Char(' '))));
    // Pieces are joined as text, not added: 1, 2 and 3 give "123", not 6.
    for (const QString& piece : composed)
        digits += numbers.contains(piece) ? numbers.value(piece) : piece;
    return digits;
}

// Reads house number, optional direction, name, street type and optional unit, in that order. In
// "one two three north main street" the house takes three words (i = 3), the direction one (i = 4)
// and the name "Main" one (i = 5), leaving the street type.
std::optional<QString> formatAddressPhrase(const QString& phrase)
{
    const QStringList w = splitBlanks(phrase.toLower());
    // A number, a name and a street type make at least three words.
    if (w.size() <= 2)
        return std::nullopt;
    int i = 0;
    const QString house = readNumber(w, i);
    if (house.isEmpty())
        return std::nullopt;
    QStringList parts{house};
    if (i < w.size() && words("directionWords").contains(w[i]))
        parts.append(words("directionWords").value(w[i++]));
    int taken = 0;
    while (i < w.size() && !words("streetTypeWords").contains(w[i]) && !words("unitWords").contains(w[i])) {
        parts.append(capitaliseFirst(w[i++]));
        ++taken;
    }
    // A direction directly followed by a street type leaves no name, so the phrase is given up.
    if (taken == 0)
        return std::nullopt;
    if (i < w.size() && words("streetTypeWords").contains(w[i]))
        parts.append(words("streetTypeWords").value(w[i++]));
    if (i < w.size() && words("unitWords").contains(w[i])) {
        const QString label = words("unitWords").value(w[i++]);
        const QString unit = readNumber(w, i);
        // The label is written only together with its number.
        if (!unit.isEmpty())
            parts.append(label), parts.append(unit);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString AddressFormatter::transform(const QString& input, TransformContext&) const
{
    // The tries come out the same on each call, so the finished pattern is identical and the
    // expression can be taken from the cache.
    auto keys = [](const char* n) { return wordTrie(words(n).keys()); };
    const QString numbers = QStringLiteral("(?:%1)(?:\\s+(?:%1))*").arg(keys("addressNumberWords"));
    // The name is one or two words. The unit part is optional as a whole, and its number may be
    // words or digits.
    const QString pattern = QStringLiteral(
                                "(?i)\\b(%1)\\s+(?:(%2)\\s+)?(\\w+(?:\\s+\\w+)?)\\s+(%3)(?:\\s+(%4)\\s+(%1|\\d+))?\\b")
                                .arg(numbers, keys("directionWords"), keys("streetTypeWords"), keys("unitWords"));
    auto re = Regex::cached(pattern);
    if (!re)
        return input;
    return re->replaceBackwards(input,
                                [](const RegexMatch& m, const QString& s) { return formatAddressPhrase(m.text(s)); });
}

} // namespace sonatransform
