/*
 * Arbitrates one header notice between a lasting status and timed messages, with every change
 * passing through one setter that signals only real differences.
 */
#include "ui/home/HomeNotices.h"

namespace sonavra {

HomeNotices::HomeNotices(QObject *parent) : QObject(parent), m_clock(&Clock::system()) {}

HomeNotices::~HomeNotices() = default;

void HomeNotices::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
    statusTask();
}

void HomeNotices::statusTask()
{
    // Each status change restarts the delay while nothing is shown: a status set at 0 ms and
    // changed at 200 ms appears at 500 ms.
    m_statusTimer.reset();
    if (m_shown && m_expires)
        return; // a timed notice keeps the header for its whole time
    if (m_status.isEmpty()) {
        set(false, {}, false);
        return;
    }
    if (m_shown) {
        set(true, m_status, false);
        return;
    }
    m_statusTimer = m_clock->schedule(noticeDelay, [this] {
        if (!m_shown && !m_status.isEmpty())
            set(true, m_status, false);
    });
}

void HomeNotices::showTimed(const QString &text, int milliseconds)
{
    m_statusTimer.reset();
    set(true, text, true);
    m_expiry = m_clock->schedule(std::chrono::milliseconds(std::max(0, milliseconds)), [this] {
        m_retired = std::move(m_expiry); // the timer running this call outlives it
        if (m_status.isEmpty())
            set(false, {}, false);
        else
            set(true, m_status, false);
    });
}

void HomeNotices::clear()
{
    m_statusTimer.reset();
    m_expiry.reset();
    set(false, {}, false);
}

void HomeNotices::set(bool shown, const QString &text, bool expires)
{
    // An untimed notice drops the pending expiry. When the expiry callback itself gets here,
    // m_expiry has already been moved out, so the running timer is not destroyed.
    if (!expires)
        m_expiry.reset();
    if (m_shown == shown && m_text == text && m_expires == expires)
        return;
    m_shown = shown;
    m_text = text;
    m_expires = expires;
    emit noticeChanged();
}

} // namespace sonavra
