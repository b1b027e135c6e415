#pragma once

#include "foundation/async/Clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace sonavra {

// A header notice: a text with an optional expiry. Status notices stay until replaced or
// cleared; completion notices last 3 s and error notices 5 s. A newer notice replaces the
// older one and cancels its expiry.
class NoticeTimer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY noticeChanged)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(bool expires READ expires NOTIFY noticeChanged)

public:
    static constexpr std::chrono::milliseconds completionDuration{3000};
    static constexpr std::chrono::milliseconds errorDuration{5000};

    explicit NoticeTimer(QObject *parent = nullptr);
    ~NoticeTimer() override;

    QString text() const { return m_text; }
    bool hasNotice() const { return m_shown; }
    bool expires() const { return m_expires; }

    // A notice that stays until replaced or cleared.
    Q_INVOKABLE void showStatus(const QString &text);
    Q_INVOKABLE void showCompletion(const QString &text);
    Q_INVOKABLE void showError(const QString &text);
    // A notice that disappears after `milliseconds` (none when negative).
    Q_INVOKABLE void show(const QString &text, int milliseconds);
    Q_INVOKABLE void clear();

    void setClock(Clock *clock) { m_clock = clock; }

signals:
    void noticeChanged();

private:
    void set(const QString &text, bool shown, bool expires);

    QString m_text;
    bool m_shown = false;
    bool m_expires = false;
    quint64 m_generation = 0;
    Clock *m_clock;
    std::unique_ptr<Clock::Timer> m_expiry;
    std::unique_ptr<Clock::Timer> m_retired;
};

} // namespace sonavra
