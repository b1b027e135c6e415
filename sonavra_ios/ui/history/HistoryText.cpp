/*
 * Stateless helpers that shorten, format and copy text for the history screens.
 */
#include "HistoryText.h"

#include "foundation/Formatters.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

namespace sonavra {

QString HistoryText::preview(const QString &text)
{
    constexpr int limit = 500;
    // The limit counts UTF-16 units, so most emoji use two or more.
    return text.size() <= limit ? text : text.left(limit);
}

QString HistoryText::formatDuration(double seconds)
{
    // NaN, infinity and negative lengths become "0:00"; llround has no defined result for the
    // first two.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const qint64 total = qint64(std::llround(seconds));
    // For example, 3725.4 rounds to 3725, which splits into 1, 2 and 5 and reads "1:02:05".
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 secs = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

QString HistoryText::formatMilliseconds(qint64 milliseconds)
{
    // The namespace is needed: the bare name would find this method and recurse.
    return sonavra::formatMilliseconds(milliseconds);
}

QString HistoryText::mediumDateTime(const QDateTime &dateTime)
{
    return DateFormatter::mediumDateTime(dateTime);
}

bool HistoryText::copy(const QString &text)
{
    if (text.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(text);
    return true;
}

} // namespace sonavra
