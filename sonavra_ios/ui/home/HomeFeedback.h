#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The feedback funnel of the home screen: when to ask whether the user enjoys the app, and
// the feedback mail. The mail's subject and body are percent-encoded in full, so a "&", "?",
// "#" or line break in the user's text arrives in the body instead of ending it.
class HomeFeedback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The address that receives feedback, a setting of the build; empty when none is set.
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)

public:
    static constexpr int askAfterCompletedRecordings = 6;

    explicit HomeFeedback(QObject *parent = nullptr);

    static QString supportAddress();
    // True exactly when the count of completed recordings has just reached the sixth.
    Q_INVOKABLE static bool asksForEnjoyment(int completedRecordingCount);
    // "Sonavra Feedback (iOS <version>)", "Unknown" without a version.
    Q_INVOKABLE static QString subject(const QString &shortVersion);
    Q_INVOKABLE static QString appShortVersion();
    // The mailto URL; invalid when there is no address.
    Q_INVOKABLE static QUrl mailURL(const QString &address, const QString &subject, const QString &body);
    // The mail for `text` to the build's address with the app's version.
    Q_INVOKABLE static QUrl feedbackURL(const QString &text);
    // Opens the feedback mail in the user's mail program; false when no mail can be formed.
    Q_INVOKABLE static bool sendFeedback(const QString &text);
};

} // namespace sonavra
