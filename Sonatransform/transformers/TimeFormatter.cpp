/*
 * Rewrites clock times spoken as English words into digit times, such as "half past ten pm" into
 * "10:30 PM". The passes run one after another over the same text, each on what the one before
 * left, so their order decides which words belong to which time. Hour and minute words come from
 * the "time" table through cached maps. Passes that match am or pm write the suffix through
 * period; the others write the bare time.
 */
#include "Sonatransform/transformers/TimeFormatter.h"

#include "Sonatransform/Support.h"

#include <QJsonObject>

namespace sonatransform {

using namespace support;

namespace {

// The map is built from the time table on the first call and then reused for the life of the
// process.
const QHash<QString, qint64>& hourWords()
{
    static const auto t = numberMap(table("time").value(QLatin1String("timeHourWords")));
    return t;
}

const QHash<QString, qint64>& minuteWords()
{
    static const auto t = numberMap(table("time").value(QLatin1String("timeMinuteWords")));
    return t;
}

// The marker is searched for anywhere in the string, so callers pass just the matched time or its
// suffix. PM is tested first, and an empty result means neither was found.
QString period(const QString& lowerPhrase)
{
    if (lowerPhrase.contains(QLatin1String("pm")) || lowerPhrase.contains(QLatin1String("p.m")))
        return QStringLiteral("PM");
    if (lowerPhrase.contains(QLatin1String("am")) || lowerPhrase.contains(QLatin1String("a.m")))
        return QStringLiteral("AM");
    return {};
}

// The whole phrase is tried in the minute table first, then split into a tens word and a unit
// word: "twenty-five" takes 20, strips the hyphen from "-five" and adds 5. Anything else gives
// nullopt.
std::optional<qint64> parseMinuteWords(const QString& words)
{
    static const auto tens = numberMap(table("time").value(QLatin1String("tensWords")));
    static const auto units = numberMap(table("time").value(QLatin1String("unitWords")));
    const QString w = trimBlanks(words.toLower());
    if (minuteWords().contains(w))
        return minuteWords().value(w);
    // A hash has no fixed order, so a tens word whose remainder is not a unit just moves on to the
    // next entry instead of ending the search.
    for (auto it = tens.begin(); it != tens.end(); ++it) {
        if (!w.startsWith(it.key()))
            continue;
        QString rest = w.mid(it.key().size());
        while (!rest.isEmpty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '-'))
            rest.remove(0, 1);
        while (!rest.isEmpty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '-'))
            rest.chop(1);
        if (rest.isEmpty())
            return it.value();
        if (units.contains(rest))
            return it.value() + units.value(rest);
    }
    return std::nullopt;
}

// The hour word must come first, with a blank after it. "ten pm" leaves no minute words and gives
// "10:00 PM", while "tenpm" is a single piece and is declined.
std::optional<QString> formatClockPhrase(const QString& phrase)
{
    QString lower = phrase.toLower();
    const QStringList pieces = splitBlanks(lower);
    if (pieces.size() < 2)
        return std::nullopt;
    if (!hourWords().contains(pieces[0]))
        return std::nullopt;
    const qint64 hour = hourWords().value(pieces[0]);
    const QString p = period(lower);
    // Longer markers go first; removing "p.m" before "p.m." would leave a stray dot among the
    // minute words.
    for (const char* marker : {"p.m.", "a.m.", "p.m", "a.m", "pm", "am"})
        lower.remove(QLatin1String(marker));
    lower = trimBlanks(lower);
    const QString rest = trimBlanks(lower.mid(pieces[0].size()));
    const qint64 minute = rest.isEmpty() ? 0 : parseMinuteWords(rest).value_or(0);
    QString out = QString::number(hour) + QLatin1Char(':')
                  + QString::number(minute).rightJustified(2, QLatin1Char('0'));
    if (!p.isEmpty())
        out += QLatin1Char(' ') + p;
    return out;
}

// An unknown word would look up as 0 and come out as 12, so callers test the word with known
// first. "quarter to one" gives 1 - 1 = 0, which wraps to 12 and reads "12:45".
QString hourOf(const QString& word, qint64 offset, const char* minutes)
{
    qint64 hour = hourWords().value(word.toLower()) + offset;
    if (hour < 1)
        hour = 12;
    return QString::number(hour) + QLatin1String(minutes);
}

} // namespace

QString TimeFormatter::transform(const QString& input, TransformContext&) const
{
    const QString h = wordTrie(hourWords().keys());
    static const QString ampm = QStringLiteral("(a\\.?m\\.?|p\\.?m\\.?)");
    QString text = input;
    // A pass whose key word is not in the text cannot match; skipping it keeps long texts fast.
    auto apply = [&text](const QString& pattern,
                         const std::function<std::optional<QString>(const RegexMatch&, const QString&)>& f,
                         const char* needs = nullptr) {
        if (needs && !text.contains(QLatin1String(needs), Qt::CaseInsensitive))
            return;
        // A pattern that yields no regex skips its pass and leaves the text as it was.
        if (auto re = Regex::cached(pattern))
            text = re->replaceBackwards(text, f);
    };
    auto known = [](const RegexMatch& m, const QString& s) { return hourWords().contains(m.group(s, 1).toLower()); };

    // "half past ten pm" is one time: read it before "ten pm" is taken on its own.
    const struct
    {
        const char* lead;
        qint64 offset;
        const char* minutes;
        const char* needs;
    } relative[] = {{"half\\s+past", 0, ":30", "half"},
                    {"quarter\\s+past", 0, ":15", "quarter"},
                    {"quarter\\s+to", -1, ":45", "quarter"}};
    for (const auto& r : relative)
        apply(
            QStringLiteral("(?i)\\b%1\\s+(%2)\\s*%3\\b").arg(QLatin1String(r.lead), h, ampm),
            [&](const RegexMatch& m, const QString& s) -> std::optional<QString> {
                if (!known(m, s))
                    return std::nullopt;
                return hourOf(m.group(s, 1), r.offset, r.minutes) + QLatin1Char(' ') + period(m.group(s, 2).toLower());
            },
            r.needs);

    // Hour with minutes must come before the hour-only pass below: in "ten oh five pm" that pass
    // would take "five pm" as a time of its own and strand "ten oh".
    apply(QStringLiteral("(?i)\\b(%1)\\s+((?:oh\\s+)?(?:one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|"
                         "thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty|thirty|forty|fifty)"
                         "(?:[- ](?:one|two|three|four|five|six|seven|eight|nine))?)\\s*%2\\b")
              .arg(h, ampm),
          [](const RegexMatch& m, const QString& s) { return formatClockPhrase(m.text(s)); });
    apply(QStringLiteral("(?i)\\b(%1)\\s*%2\\b").arg(h, ampm),
          [](const RegexMatch& m, const QString& s) { return formatClockPhrase(m.text(s)); });
    // The apostrophe is optional, so the key word is "clock", which both "o'clock" and "oclock"
    // contain.
    apply(
        QStringLiteral("(?i)\\b(%1)\\s+o'?clock\\b").arg(h),
        [&](const RegexMatch& m, const QString& s) -> std::optional<QString> {
            if (!known(m, s))
                return std::nullopt;
            return hourOf(m.group(s, 1), 0, ":00");
        },
        "clock");
    // The bare forms come last. Run before the suffixed ones, they would turn "half past ten pm"
    // into "10:30 pm" and leave the suffix as it was spoken.
    for (const auto& r : relative)
        apply(
            QStringLiteral("(?i)\\b%1\\s+(%2)\\b").arg(QLatin1String(r.lead), h),
            [&](const RegexMatch& m, const QString& s) -> std::optional<QString> {
                if (!known(m, s))
                    return std::nullopt;
                return hourOf(m.group(s, 1), r.offset, r.minutes);
            },
            r.needs);
    return text;
}

} // namespace sonatransform
