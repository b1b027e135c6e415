#pragma once

#include "foundation/async/Clock.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace sonavra {

// The home header's notice: the screen's status ("Initializing...", "Processing...") shown
// 0.3 s after it begins and switched without delay, and timed notices (a finished take 3 s,
// an error 5 s) that a status never replaces; when a timed notice expires the status of that
// moment returns.
class HomeNotices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(QString text READ text NOTIFY noticeChanged)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(bool expires READ expires NOTIFY noticeChanged)

public:
    static constexpr std::chrono::milliseconds noticeDelay{300};
    static constexpr int completionMs = 3000;
    static constexpr int errorMs = 5000;

    explicit HomeNotices(QObject *parent = nullptr);
    ~HomeNotices() override;

    QString status() const { return m_status; }
    void setStatus(const QString &status);
    QString text() const { return m_text; }
    bool hasNotice() const { return m_shown; }
    bool expires() const { return m_expires; }

    // A notice that lasts `milliseconds`.
    Q_INVOKABLE void showTimed(const QString &text, int milliseconds);
    Q_INVOKABLE void showCompletion(const QString &text) { showTimed(text, completionMs); }
    Q_INVOKABLE void showError(const QString &text) { showTimed(text, errorMs); }
    Q_INVOKABLE void clear();

    void setClock(Clock *clock) { m_clock = clock; }

signals:
    void statusChanged();
    void noticeChanged();

private:
    void statusTask();
    void set(bool shown, const QString &text, bool expires);

    QString m_status;
    QString m_text;
    bool m_shown = false;
    bool m_expires = false;
    Clock *m_clock;
    std::unique_ptr<Clock::Timer> m_statusTimer;
    std::unique_ptr<Clock::Timer> m_expiry;
    std::unique_ptr<Clock::Timer> m_retired;
};

} // namespace sonavra
