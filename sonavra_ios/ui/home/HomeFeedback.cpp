/*
 * Decides when to ask for feedback and builds the mail for it. A send puts the address, a subject
 * with the app's version and the user's text into one mailto URL, and hands that to the desktop
 * services if it is valid.
 */
#include "ui/home/HomeFeedback.h"

#include "foundation/Bundle.h"

#include <QDesktopServices>

namespace sonavra {

HomeFeedback::HomeFeedback(QObject *parent) : QObject(parent) {}

QString HomeFeedback::supportAddress()
{
#ifdef SONAVRA_SUPPORT_EMAIL
    return QStringLiteral(SONAVRA_SUPPORT_EMAIL);
#else
    return {};
#endif
}

bool HomeFeedback::asksForEnjoyment(int completedRecordingCount)
{
    // Equality asks once as the count climbs by one: 5 and 7 both give false.
    return completedRecordingCount == askAfterCompletedRecordings;
}

QString HomeFeedback::subject(const QString &shortVersion)
{
    return QStringLiteral("Sonavra Feedback (iOS %1)")
        .arg(shortVersion.isEmpty() ? QStringLiteral("Unknown") : shortVersion);
}

QString HomeFeedback::appShortVersion()
{
    return Bundle::main().appVersion();
}

QUrl HomeFeedback::mailURL(const QString &address, const QString &subject, const QString &body)
{
    const QString trimmed = address.trimmed();
    // An address that could carry its own query or a second recipient is no address.
    if (trimmed.isEmpty() || !trimmed.contains(QLatin1Char('@')) || trimmed.contains(QLatin1Char('?'))
        || trimmed.contains(QLatin1Char('&')) || trimmed.contains(QLatin1Char(','))
        || trimmed.contains(QLatin1Char(' ')))
        return {};
    // The address goes in unencoded, which is why the checks above come first; a subject of "a&b"
    // becomes "a%26b".
    const QByteArray text = "mailto:" + trimmed.toUtf8() + "?subject=" + QUrl::toPercentEncoding(subject)
                            + "&body=" + QUrl::toPercentEncoding(body);
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QUrl HomeFeedback::feedbackURL(const QString &text)
{
    return mailURL(supportAddress(), subject(appShortVersion()), text);
}

bool HomeFeedback::sendFeedback(const QString &text)
{
    const QUrl url = feedbackURL(text);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace sonavra
