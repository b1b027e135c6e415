/*
 * Turns word counts, durations and percentages into the figures and translated texts of the
 * statistics screen. The free functions do the arithmetic and wording and keep no state; the
 * StatsFormat members at the end offer them to QML and add lookups of models and modes through
 * StateAccess. Computed doubles pass through rounded() or wholeSeconds() before they become
 * integers, so NaN, infinity and oversized values don't reach a cast. The words-changed title
 * takes its percentage from wordsChangedPercent() and its direction from wordsChange().
 */
#include "ui/settings/StatsFormat.h"

#include "shell/stores/TranscriptText.h"
#include "ui/state/StateAccess.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace sonavra::stats {

namespace {

// Half away from zero; figures that are not finite or do not fit read 0.
qint64 rounded(double value)
{
    // Half the range is the limit because the full qint64 maximum rounds up when converted to
    // double and would let through a value llround cannot represent.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<qint64>::max() / 2))
        return 0;
    return qint64(std::llround(value));
}

qint64 wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // The cap comes before the cast, since converting a double beyond qint64's range is undefined.
    // The cast drops fractions: 59.9 counts as 59.
    return qint64(std::min(seconds, 1e15));
}

QString tr(const char *text)
{
    // Free functions have no QObject::tr, so the translation context is spelled out; it must match
    // the one in the translation files.
    return QCoreApplication::translate("StatsFormat", text);
}

} // namespace

double typingSeconds(qint64 rawWords)
{
    return double(rawWords) / typingWordsPerMinute * 60;
}

qint64 wordsPerMinute(qint64 rawWords, double seconds)
{
    // Written as a negation so that NaN is caught along with zero and negative times.
    if (!(seconds > 0))
        return 0;
    return rounded(double(rawWords) / seconds * 60);
}

// 400 words take 600 s to type; spoken in 150 s they save 450 s, which is 7.5 minutes and reads 8.
qint64 minutesSaved(qint64 rawWords, double seconds)
{
    const double saved = std::max(0.0, typingSeconds(rawWords) - (std::isfinite(seconds) ? seconds : 0.0));
    return rounded(saved / 60);
}

QString heroNumber(qint64 value, const QLocale &locale)
{
    if (value <= 1000)
        return locale.toString(value);
    static constexpr std::array<std::pair<double, const char *>, 4> units = {
        {{1e3, "K"}, {1e6, "M"}, {1e9, "B"}, {1e12, "T"}}};
    size_t unit = 0;
    // Stops at the largest unit not above the value; beyond the last one the number in front of
    // "T" just grows.
    while (unit + 1 < units.size() && double(value) >= units[unit + 1].first)
        ++unit;
    // Two significant digits at most; a value that rounds up to 1000 of a unit moves on.
    double scaled = double(value) / units[unit].first;
    auto twoDigits = [](double x) {
        // The step keeps two digits: 1.549 becomes 1.5, 12.6 becomes 13 and 123.4 becomes 120.
        const double step = x >= 100 ? 10 : (x >= 10 ? 1 : 0.1);
        return std::round(x / step) * step;
    };
    scaled = twoDigits(scaled);
    // 999,999 is 999.999 K, which rounds to 1000; it is scaled again from the unrounded value and
    // reads "1M".
    if (scaled >= 1000 && unit + 1 < units.size()) {
        ++unit;
        scaled = twoDigits(double(value) / units[unit].first);
    }
    // Multiplying by 0.1 can miss a whole number by a tiny error, so the test has a tolerance;
    // without it 3 could print as "3.0".
    const bool whole = std::fabs(scaled - std::round(scaled)) < 1e-9;
    return locale.toString(scaled, 'f', whole ? 0 : 1) + QString::fromLatin1(units[unit].second);
}

QString rowDuration(double seconds)
{
    const qint64 s = wholeSeconds(seconds);
    if (s < 60)
        return tr("%1s").arg(s);
    if (s < 3600)
        return tr("%1m").arg(s / 60);
    // Leftover seconds are dropped: 3659 s has no full minute past the hour and reads "1h".
    const qint64 minutes = (s % 3600) / 60;
    if (minutes == 0)
        return tr("%1h").arg(s / 3600);
    return tr("%1h %2m").arg(s / 3600).arg(minutes);
}

QString savedTime(double seconds)
{
    const qint64 s = wholeSeconds(seconds);
    // Minutes are dropped once there is a full hour, so 5400 s reads "1 hour".
    if (s >= 3600) {
        const qint64 hours = s / 3600;
        return hours == 1 ? tr("1 hour") : tr("%1 hours").arg(hours);
    }
    const qint64 minutes = s / 60;
    return minutes == 1 ? tr("1 minute") : tr("%1 minutes").arg(minutes);
}

QString timesLabel(qint64 count, const QLocale &locale)
{
    return count == 1 ? tr("1 time") : tr("%1 times").arg(locale.toString(count));
}

QString wordsLabel(qint64 count, const QLocale &locale)
{
    return count == 1 ? tr("1 word") : tr("%1 words").arg(locale.toString(count));
}

// The sign is lost here, so callers must show the direction themselves, by an arrow or by their
// wording.
QString percentText(qint64 percent)
{
    const qint64 magnitude = percent < 0 ? -percent : percent;
    return magnitude <= 999 ? QString::number(magnitude) + QLatin1Char('%') : QStringLiteral("999+%");
}

namespace {
// Signed and relative to the spoken words: 100 spoken and 80 written give -0.2. The guard keeps
// zero words from dividing.
double wordsChange(qint64 rawWords, qint64 llmWords)
{
    return rawWords < 1 ? 0.0 : double(llmWords - rawWords) / double(rawWords);
}
} // namespace

qint64 wordsChangedPercent(qint64 rawWords, qint64 llmWords)
{
    return rounded(std::fabs(wordsChange(rawWords, llmWords)) * 100);
}

// Works on exact counts, not on the rounded percentage: 1051 of 1000 passes (51 * 20 = 1020),
// although its title reads 5%.
bool showsWordsChanged(qint64 rawWords, qint64 llmWords)
{
    // Compared in whole words so that exactly 5 % (105 of 100) is not "more than 5 %".
    return rawWords >= 1 && std::abs(llmWords - rawWords) * 20 > rawWords;
}

QString wordsChangedTitle(qint64 rawWords, qint64 llmWords)
{
    const QString percent = percentText(wordsChangedPercent(rawWords, llmWords));
    if (rawWords > 0 && wordsChange(rawWords, llmWords) < 0)
        return tr("Sonavra cut %1 of your words").arg(percent);
    return tr("Sonavra added %1 more words").arg(percent);
}

QString comparisonBadge(int percent, bool month)
{
    // No change counts as up: 0 gets the upward arrow.
    const QString arrow = percent < 0 ? QStringLiteral("↓") : QStringLiteral("↑");
    return month ? tr("%1 %2 this month").arg(arrow, percentText(percent))
                 : tr("%1 %2 this week").arg(arrow, percentText(percent));
}

double clampedRatio(double value, double scale)
{
    if (!(scale > 0) || !std::isfinite(value))
        return 0;
    return std::clamp(value / scale, 0.0, 1.0);
}

} // namespace sonavra::stats

namespace sonavra {

qint64 StatsFormat::wordsPerMinute(qint64 rawWords, double seconds)
{
    return stats::wordsPerMinute(rawWords, seconds);
}

qint64 StatsFormat::minutesSaved(qint64 rawWords, double seconds)
{
    return stats::minutesSaved(rawWords, seconds);
}

QString StatsFormat::heroNumber(qint64 value)
{
    return stats::heroNumber(value);
}

QString StatsFormat::integer(qint64 value)
{
    return QLocale().toString(value);
}

bool StatsFormat::showsWordsChanged(qint64 rawWords, qint64 llmWords)
{
    return stats::showsWordsChanged(rawWords, llmWords);
}

QString StatsFormat::wordsChangedTitle(qint64 rawWords, qint64 llmWords)
{
    return stats::wordsChangedTitle(rawWords, llmWords);
}

QString StatsFormat::comparisonBadge(int percent, bool month)
{
    return stats::comparisonBadge(percent, month);
}

QString StatsFormat::milestone(qint64 words, bool forOrganization)
{
    // Without a milestone message QML gets an empty string.
    return wordCountMilestoneMessage(words, forOrganization).value_or(QString());
}

QVariantMap StatsFormat::modelBadge(const QString &name, bool voice)
{
    QVariantMap badge{{QStringLiteral("found"), false}};
    const ModelType type = voice ? ModelType::voice : ModelType::language;
    for (const Model &model : StateAccess::allModels()) {
        // The type is compared first, so a voice model and a language model of the same name don't
        // get each other's badge.
        if (model.type != type || (model.displayName() != name && model.name != name))
            continue;
        const IntelligenceProvider provider = model.displayProvider();
        badge.insert(QStringLiteral("found"), true);
        badge.insert(QStringLiteral("providerId"), provider.id);
        badge.insert(QStringLiteral("providerName"), provider.name);
        badge.insert(QStringLiteral("providerHost"), provider.host);
        badge.insert(QStringLiteral("plainScheme"), provider.hostScheme == IntelligenceProviderHostScheme::http);
        // Looks at the model's own provider, while the keys above describe the one it is displayed
        // under.
        badge.insert(QStringLiteral("isWhisperModel"),
                     model.engine == EngineType::ggml && model.provider == IntelligenceProvider::lookup("openai"));
        return badge;
    }
    // Without a match the map holds "found" alone, so callers must check it before reading the
    // other keys.
    return badge;
}

QString StatsFormat::modeIcon(const QString &name)
{
    for (const Mode &mode : StateAccess::modes()) {
        if (mode.name == name)
            return mode.iconName.isEmpty() ? QStringLiteral("square.dashed") : mode.iconName;
    }
    return {};
}

} // namespace sonavra
