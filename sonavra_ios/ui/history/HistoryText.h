#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The history screens' text helpers: the card preview, the length label and the clipboard.
class HistoryText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // At most the first 500 characters of a transcript, the card's preview.
    Q_INVOKABLE static QString preview(const QString &text);
    // A length in seconds as "m:ss", or "h:mm:ss" from an hour on. Rounded to whole seconds
    // first, so 3599.6 s reads "1:00:00", never "60:00".
    Q_INVOKABLE static QString formatDuration(double seconds);
    // A processing time or length in milliseconds: "850ms", "1.5s", "1m 2s", "1h 30m".
    Q_INVOKABLE static QString formatMilliseconds(qint64 milliseconds);
    // The medium date with the short time, in the local time zone.
    Q_INVOKABLE static QString mediumDateTime(const QDateTime &dateTime);
    // Puts the text on the system clipboard; false for an empty text, which is not copied.
    Q_INVOKABLE static bool copy(const QString &text);
};

} // namespace sonavra
