/*
 * Turns dates spoken in English into written ones such as "March 5, 2024". The text goes through
 * three passes: month, day and year, then month and day, then "the fifth of March". The form with
 * a year has to go first, since the shorter one would take the month and day and leave the year
 * words behind. Each pass finds candidates with an expression built from the word tables, and a
 * callback turns the words into numbers and checks them against the calendar.
 */
#include "Sonatransform/transformers/DateTransformer.h"

#include "Sonatransform/Support.h"

#include <QDate>
#include <QJsonObject>

namespace sonatransform {

using namespace support;

namespace {

const QJsonObject& tables()
{
    return table("date");
}
// This table and the two below are each read from the JSON once, at first use, and then shared by
// all calls. Callers look words up in lower case.
const QHash<QString, qint64>& monthWords()
{
    static const auto t = numberMap(tables().value(QLatin1String("monthWords")));
    return t;
}
const QHash<QString, qint64>& ordinalDayWords()
{
    static const auto t = numberMap(tables().value(QLatin1String("ordinalDayWords")));
    return t;
}
const QHash<QString, qint64>& cardinalDayWords()
{
    static const auto t = numberMap(tables().value(QLatin1String("cardinalDayWords")));
    return t;
}
// Builds a new hash on each call, so the callers keep the result in a static local.
QHash<QString, qint64> smallTable(const char* name)
{
    return numberMap(tables().value(QLatin1String(name)));
}

QString monthName(qint64 month)
{
    // Months count from 1 and the list from 0; a number outside the list gives an empty string.
    return stringList(tables().value(QLatin1String("monthName"))).value(int(month) - 1);
}

// Expects a lower-case word. One found in both tables takes its ordinal value.
std::optional<qint64> dayOf(const QString& word)
{
    if (auto it = ordinalDayWords().constFind(word); it != ordinalDayWords().constEnd())
        return it.value();
    if (auto it = cardinalDayWords().constFind(word); it != cardinalDayWords().constEnd())
        return it.value();
    return std::nullopt;
}

// A date that no calendar has ("February 31", "April 31") stays as spoken.
bool validDay(qint64 month, qint64 day, std::optional<qint64> year)
{
    const int y = year ? int(*year) : 2000; // a leap year, so February 29 stands without a year
    return QDate::isValid(y, int(month), int(day));
}

// Trims again after each hyphen, so that "- one" and "-one" both become "one".
QString stripHyphens(const QString& s)
{
    QString r = s.trimmed();
    while (r.startsWith(QLatin1Char('-')))
        r = r.mid(1).trimmed();
    while (r.endsWith(QLatin1Char('-')))
        r.chop(1), r = r.trimmed();
    return r;
}

// Tries the whole text first, then a tens word with a unit behind it, then "oh" with a unit.
// "Twenty-one" splits into "twenty" and "-one", which gives 20 + 1 = 21, and "oh five" gives 5.
std::optional<qint64> parseTwoDigitWords(const QString& input)
{
    static const auto tens = smallTable("twoDigitTens");
    static const auto units = smallTable("twoDigitUnits");
    const QString text = input.toLower();
    if (tens.contains(text))
        return tens.value(text);
    for (auto it = tens.begin(); it != tens.end(); ++it) {
        // Values below 20 match only as the whole text; taken as a prefix, they would combine with
        // a unit into a number nobody says.
        if (it.value() < 20 || !text.startsWith(it.key()))
            continue;
        const QString rest = stripHyphens(text.mid(it.key().size()));
        if (rest.isEmpty())
            return it.value();
        if (units.contains(rest))
            return it.value() + units.value(rest);
    }
    if (text.startsWith(QLatin1String("oh ")) && units.contains(text.mid(3)))
        return units.value(text.mid(3));
    return std::nullopt;
}

// Takes the lower-case words after the day. The two fixed openings are tried before the general
// century rule, and a remainder missing from their tables falls through to it.
std::optional<qint64> parseSpokenYear(const QStringList& words)
{
    if (words.isEmpty())
        return std::nullopt;
    const QString s = words.join(QLatin1Char(' '));
    static const auto afterTwentyTwenty = smallTable("yearUnitsAfterTwentyTwenty");
    static const auto afterTwoThousand = smallTable("yearUnitsAfterTwoThousand");
    static const auto centuries = smallTable("centuryWords");
    if (s.startsWith(QLatin1String("twenty twenty"))) {
        const QString rest = s.mid(13).trimmed();
        if (afterTwentyTwenty.contains(rest))
            return 2020 + afterTwentyTwenty.value(rest);
    }
    if (s.startsWith(QLatin1String("two thousand"))) {
        QString rest = s.mid(12).trimmed();
        // The "and" is optional: "two thousand and five" and "two thousand five" both leave
        // "five", hence 2005.
        if (rest.startsWith(QLatin1String("and ")))
            rest = rest.mid(4);
        if (afterTwoThousand.contains(rest))
            return 2000 + afterTwoThousand.value(rest);
        if (rest.isEmpty())
            return 2000;
    }
    // With 1900 for "nineteen" in the table, "nineteen oh five" becomes 1900 + 5 = 1905.
    for (const char* century : {"nineteen", "twenty"}) {
        const QString c = QString::fromLatin1(century);
        if (!s.startsWith(c))
            continue;
        if (auto v = parseTwoDigitWords(s.mid(c.size()).trimmed()))
            return centuries.value(c) + *v;
    }
    return std::nullopt;
}

std::optional<QString> formatDatePhrase(const QString& phrase)
{
    const QStringList words = splitBlanks(phrase.toLower());
    // The first month word decides: a day must follow it, or the phrase is given up.
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (!monthWords().contains(words[i]))
            continue;
        const qint64 month = monthWords().value(words[i]);
        const auto day = dayOf(words[i + 1]);
        if (!day)
            return std::nullopt;
        // The year is read before the day is checked because February 29 depends on it: it passes
        // with 2024 and fails with 2023.
        const auto year = parseSpokenYear(words.mid(i + 2));
        if (!validDay(month, *day, year))
            return std::nullopt;
        QString out = monthName(month) + QLatin1Char(' ') + QString::number(*day);
        if (year)
            out += QStringLiteral(", ") + QString::number(*year);
        return out;
    }
    return std::nullopt;
}

} // namespace

QString DateTransformer::transform(const QString& input, TransformContext&) const
{
    const QString months = wordTrie(monthWords().keys());
    const QString ordinals = wordTrie(ordinalDayWords().keys());
    const QString days = wordTrie(ordinalDayWords().keys() + cardinalDayWords().keys());
    // The hyphenated forms stand before plain "twenty", here and in yearB. A word boundary also
    // lies before a hyphen, so with "twenty" first the match for "twenty-five" could end too
    // early.
    static const QString yearA = QStringLiteral(
        "(?:twenty\\s+)?(?:twenty-one|twenty-two|twenty-three|twenty-four|twenty-five|twenty-six|twenty-seven|"
        "twenty-eight|twenty-nine|twenty|thirty)(?:\\s+(?:one|two|three|four|five|six|seven|eight|nine))?");
    static const QString yearB = QStringLiteral(
        "two\\s+thousand(?:\\s+(?:and\\s+)?(?:one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|"
        "thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty-one|twenty-two|twenty-three|"
        "twenty-four|twenty-five|twenty))?");
    static const QString yearC = QStringLiteral(
        "(?:nineteen|twenty)\\s+(?:oh\\s+)?(?:one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|"
        "thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty|thirty|forty|fifty|sixty|seventy|"
        "eighty|ninety)(?:[- ](?:one|two|three|four|five|six|seven|eight|nine))?");

    QString text = input;
    if (auto re = Regex::cached(
            QStringLiteral("(?i)\\b(%1)\\s+(%2)\\s+(%3|%4|%5)\\b").arg(months, days, yearA, yearB, yearC)))
        text = re->replaceBackwards(text,
                                    [](const RegexMatch& m, const QString& s) { return formatDatePhrase(m.text(s)); });
    if (auto re = Regex::cached(QStringLiteral("(?i)\\b(%1)\\s+(%2)\\b").arg(months, days)))
        text = re->replaceBackwards(text, [](const RegexMatch& m, const QString& s) -> std::optional<QString> {
            const QString monthWord = m.group(s, 1).toLower();
            const auto day = dayOf(m.group(s, 2).toLower());
            if (!monthWords().contains(monthWord) || !day
                || !validDay(monthWords().value(monthWord), *day, std::nullopt))
                return std::nullopt;
            return monthName(monthWords().value(monthWord)) + QLatin1Char(' ') + QString::number(*day);
        });
    // Only ordinals fit this form, and the groups come as day, then month, the opposite of the
    // pass above.
    if (auto re = Regex::cached(QStringLiteral("(?i)\\bthe\\s+(%1)\\s+of\\s+(%2)\\b").arg(ordinals, months)))
        text = re->replaceBackwards(text, [](const RegexMatch& m, const QString& s) -> std::optional<QString> {
            const QString dayWord = m.group(s, 1).toLower();
            const QString monthWord = m.group(s, 2).toLower();
            if (!ordinalDayWords().contains(dayWord) || !monthWords().contains(monthWord))
                return std::nullopt;
            const qint64 month = monthWords().value(monthWord), day = ordinalDayWords().value(dayWord);
            if (!validDay(month, day, std::nullopt))
                return std::nullopt;
            return monthName(month) + QLatin1Char(' ') + QString::number(day);
        });
    return text;
}

} // namespace sonatransform
