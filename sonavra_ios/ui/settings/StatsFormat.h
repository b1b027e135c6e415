#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The figures and texts of the statistics screen, worked out from the manager's totals.
// Typing is taken at 40 words per minute throughout.
namespace stats {

inline constexpr double typingWordsPerMinute = 40;

// Seconds typing `rawWords` would take.
double typingSeconds(qint64 rawWords);
// Rounded half away from zero; 0 without recorded time.
qint64 wordsPerMinute(qint64 rawWords, double seconds);
// Whole minutes saved against typing, never negative; 0 when speaking took as long.
qint64 minutesSaved(qint64 rawWords, double seconds);
// Up to 1000 in the locale's grouping ("1,000"), above in short form ("1K", "1.5K", "120K", "1.2M").
QString heroNumber(qint64 value, const QLocale &locale = QLocale());
// "45s", "12m", "1h 5m": seconds below a minute, minutes below an hour, else hours and minutes.
QString rowDuration(double seconds);
// The largest whole unit of hours and minutes in words: "2 hours", "35 minutes", "0 minutes".
QString savedTime(double seconds);
// "1 time", "1,024 times"; "1 word", "2 words".
QString timesLabel(qint64 count, const QLocale &locale = QLocale());
QString wordsLabel(qint64 count, const QLocale &locale = QLocale());
// A whole percentage without sign, capped in text at "999+%".
QString percentText(qint64 percent);
// The rounded share by which the written words differ from the spoken ones (0 without words).
qint64 wordsChangedPercent(qint64 rawWords, qint64 llmWords);
// Whether the words card's change is worth a card: more than 5 % either way.
bool showsWordsChanged(qint64 rawWords, qint64 llmWords);
QString wordsChangedTitle(qint64 rawWords, qint64 llmWords);
// "↑ 12% this week"; `month` picks "this month".
QString comparisonBadge(int percent, bool month);
// The share of `value` in `scale`, clamped to 0…1 (0 for a scale that is not positive).
double clampedRatio(double value, double scale);

} // namespace stats

// The statistics texts and lookups for QML.
class StatsFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static double typingSeconds(qint64 rawWords) { return stats::typingSeconds(rawWords); }
    Q_INVOKABLE static qint64 wordsPerMinute(qint64 rawWords, double seconds);
    Q_INVOKABLE static qint64 minutesSaved(qint64 rawWords, double seconds);
    Q_INVOKABLE static QString heroNumber(qint64 value);
    Q_INVOKABLE static QString integer(qint64 value);
    Q_INVOKABLE static QString rowDuration(double seconds) { return stats::rowDuration(seconds); }
    Q_INVOKABLE static QString savedTime(double seconds) { return stats::savedTime(seconds); }
    Q_INVOKABLE static QString timesLabel(qint64 count) { return stats::timesLabel(count); }
    Q_INVOKABLE static QString wordsLabel(qint64 count) { return stats::wordsLabel(count); }
    Q_INVOKABLE static QString percentText(qint64 percent) { return stats::percentText(percent); }
    Q_INVOKABLE static bool showsWordsChanged(qint64 rawWords, qint64 llmWords);
    Q_INVOKABLE static QString wordsChangedTitle(qint64 rawWords, qint64 llmWords);
    Q_INVOKABLE static QString comparisonBadge(int percent, bool month);
    Q_INVOKABLE static double clampedRatio(double value, double scale) { return stats::clampedRatio(value, scale); }
    Q_INVOKABLE static QString milestone(qint64 words, bool forOrganization);

    // The badge of a usage row: the first known model of that type whose display name or name
    // is `name`. Keys: found, providerId, providerName, providerHost, plainScheme, isWhisperModel.
    Q_INVOKABLE static QVariantMap modelBadge(const QString &name, bool voice);
    // The symbol of the mode called `name`: its icon, "square.dashed" when it has none, and
    // "" when no mode has that name any more.
    Q_INVOKABLE static QString modeIcon(const QString &name);
};

} // namespace sonavra
