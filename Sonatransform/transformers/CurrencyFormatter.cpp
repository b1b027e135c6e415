/*
 * Turns spoken amounts of money into symbols and digits in successive passes over the same text.
 * Amounts with two parts, dollars with cents and pounds with pence, go first; otherwise the
 * single-unit pass would take "five dollars" out of "five dollars and ten cents" and leave the
 * cents behind. Number words and units come from the "currency" table and are loaded once. Amounts
 * that cannot be read or are out of range yield no replacement.
 */
#include "Sonatransform/transformers/CurrencyFormatter.h"

#include "Sonatransform/Support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace sonatransform {

using namespace support;

namespace {

const QHash<QString, qint64>& numberWords()
{
    static const auto words = numberMap(table("currency").value(QLatin1String("currencyNumberWords")));
    return words;
}

// A currency as the table describes it: the spoken words, the symbol and whether the symbol goes
// before the amount.
struct Unit
{
    QStringList words;
    QString symbol;
    bool prefix;
};

const QList<Unit>& currencyUnits()
{
    static const QList<Unit> units = [] {
        QList<Unit> out;
        for (const QJsonValue& v : table("currency").value(QLatin1String("currencyUnits")).toArray()) {
            const QJsonObject o = v.toObject();
            // Any position other than "prefix", including a missing one, puts the symbol after the
            // amount. The list keeps table order, which is also the order of the passes.
            out.append({stringList(o.value(QLatin1String("words"))), o.value(QLatin1String("symbol")).toString(),
                        o.value(QLatin1String("position")).toString() == QLatin1String("prefix")});
        }
        return out;
    }();
    return units;
}

// Number words may be joined by a single space or hyphen, so "twenty-five" is one run while two
// spaces end it.
QString spokenNumberPattern()
{
    const QString k = wordTrie(numberWords().keys());
    return QStringLiteral("(?:%1)(?:[- ](?:%1))*").arg(k);
}

// The value of a run of number words; nothing when it has none or leaves the 64-bit range.
std::optional<qint64> parseSpokenNumber(const QString& text)
{
    static const QRegularExpression split(QStringLiteral("[ \\t-]+"));
    const QStringList pieces = text.toLower().split(split, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    // current collects the group below a thousand and total the finished groups. "two thousand
    // three hundred forty five" puts 2 × 1000 into total, then builds 3, 300, 340 and 345 in
    // current, giving 2345.
    qint64 total = 0, current = 0;
    const auto& words = numberWords();
    for (const QString& p : pieces) {
        const auto it = words.constFind(p);
        // Words outside the table are skipped, not refused; text made up only of such words gives
        // 0.
        if (it == words.constEnd())
            continue;
        const qint64 v = it.value();
        qint64 product = 0;
        if (v == 100) {
            // Counting at least one makes a bare "hundred" 100. The result stays in current, so a
            // following "thousand" multiplies it to 100000.
            if (__builtin_mul_overflow(std::max<qint64>(current, 1), 100, &current))
                return std::nullopt;
        } else if (v >= 1000) {
            if (__builtin_mul_overflow(std::max<qint64>(current, 1), v, &product)
                || __builtin_add_overflow(total, product, &total))
                return std::nullopt;
            // The group is now part of total; keeping it would count it twice.
            current = 0;
        } else if (__builtin_add_overflow(current, v, &current)) {
            return std::nullopt;
        }
    }
    qint64 value = 0;
    if (__builtin_add_overflow(total, current, &value))
        return std::nullopt;
    return value;
}

// Whether any of `words` occurs in `text` (ignoring case): a pass without its unit word cannot match.
bool mentionsAny(const QString& text, const QStringList& words)
{
    // A substring test, so "dollar" also finds "dollars". It is much cheaper than running the long
    // pattern.
    for (const QString& w : words)
        if (text.contains(w, Qt::CaseInsensitive))
            return true;
    return false;
}

// Five cents must read "05", or "$5.05" would turn into "$5.5". Callers have already limited the
// value to 99.
QString twoDigits(qint64 v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

std::optional<QString> formatDollarsAndCents(const QString& phrase)
{
    // The plural is looked for first, so that the split takes its "s" along. "five dollars and ten
    // cents" splits into "five" and "and ten cents", which becomes "ten" once the noise is gone,
    // giving "$5.10".
    const QString lower = phrase.toLower();
    const QString separator = lower.contains(QLatin1String("dollars"))  ? QStringLiteral("dollars")
                              : lower.contains(QLatin1String("dollar")) ? QStringLiteral("dollar")
                                                                        : QString();
    if (separator.isEmpty())
        return std::nullopt;
    const QStringList pieces = lower.split(separator);
    // More than one separator would leave it unclear which number belongs to which part.
    if (pieces.size() != 2)
        return std::nullopt;
    // "and", "cents" and "cent" go as whole words: cutting "and" out of "thousand" breaks the number.
    static const QRegularExpression noise(QStringLiteral("\\b(?:and|cents|cent)\\b"));
    const QString dollarWords = pieces[0].trimmed();
    QString centWords = pieces[1];
    centWords = centWords.remove(noise).trimmed();
    // An empty part on either side has no value, and then no replacement is made.
    const auto dollars = parseSpokenNumber(dollarWords);
    const auto cents = parseSpokenNumber(centWords);
    if (!dollars || !cents || *cents > 99) // 150 cents is no amount to write after a point
        return std::nullopt;
    return QStringLiteral("$") + QString::number(*dollars) + QLatin1Char('.') + twoDigits(*cents);
}

} // namespace

QString CurrencyFormatter::transform(const QString& input, TransformContext&) const
{
    const QString n = spokenNumberPattern();
    QString text = input;
    static const QStringList dollar{QStringLiteral("dollar")}, pound{QStringLiteral("pound"), QStringLiteral("quid")};
    // The empty branch skips building and running the pattern when the word is absent. Here the
    // whole match goes to formatDollarsAndCents(), which separates the parts itself.
    if (!mentionsAny(text, dollar)) {
    } else if (auto re = Regex::cached(
                   QStringLiteral("(?i)\\b(%1)\\s+(?:dollars?)\\s+(?:and\\s+)?(%1)\\s+(?:cents?)\\b").arg(n)))
        text = re->replaceBackwards(
            text, [](const RegexMatch& m, const QString& s) { return formatDollarsAndCents(m.text(s)); });
    // Pence need no unit word: "five pounds fifty" gives "£5.50" and "five pounds five" gives
    // "£5.05". The second number has to follow directly, so an "and" between them prevents this
    // match.
    if (!mentionsAny(text, pound)) {
    } else if (auto re = Regex::cached(QStringLiteral("(?i)\\b(%1)\\s+(?:pounds?|quid)\\s+(%1)\\b").arg(n)))
        text = re->replaceBackwards(text, [](const RegexMatch& m, const QString& s) -> std::optional<QString> {
            const auto pounds = parseSpokenNumber(m.group(s, 1).toLower());
            const auto pence = parseSpokenNumber(m.group(s, 2).toLower());
            if (!pounds || !pence || *pence > 99)
                return std::nullopt;
            return QStringLiteral("\u00A3") + QString::number(*pounds) + QLatin1Char('.') + twoDigits(*pence);
        });
    for (const Unit& unit : currencyUnits()) {
        // A unit with either of these symbols gets no pass of its own, so such amounts standing
        // alone stay in words.
        if (unit.symbol == QStringLiteral("\u00A2") || unit.symbol == QLatin1String("p")
            || !mentionsAny(text, unit.words))
            continue;
        // The closing "\b" makes the order of the unit words harmless: if "dollar" is tried first
        // on "dollars", it fails at the boundary and the engine goes on to the next word.
        auto re = Regex::cached(QStringLiteral("(?i)\\b(%1)\\s+(%2)\\b").arg(n, escapedAlternation(unit.words)));
        if (!re)
            continue;
        text = re->replaceBackwards(text, [&unit](const RegexMatch& m, const QString& s) -> std::optional<QString> {
            const auto value = parseSpokenNumber(m.group(s, 1).toLower());
            if (!value)
                return std::nullopt;
            // The symbol is joined without a space on either side, so "fifty" with a prefixed "$"
            // becomes "$50".
            return unit.prefix ? unit.symbol + QString::number(*value) : QString::number(*value) + unit.symbol;
        });
    }
    return text;
}

} // namespace sonatransform
