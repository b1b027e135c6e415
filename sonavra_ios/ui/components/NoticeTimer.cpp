#include "ui/components/NoticeTimer.h"

namespace sonavra {

NoticeTimer::NoticeTimer(QObject *parent) : QObject(parent), m_clock(&Clock::system()) {}

NoticeTimer::~NoticeTimer() = default;

void NoticeTimer::showStatus(const QString &text)
{
    show(text, -1);
}

void NoticeTimer::showCompletion(const QString &text)
{
    show(text, int(completionDuration.count()));
}

void NoticeTimer::showError(const QString &text)
{
    show(text, int(errorDuration.count()));
}

void NoticeTimer::show(const QString &text, int milliseconds)
{
    const quint64 generation = ++m_generation;
    // The previous expiry lapses (its generation no longer matches) and is kept one round
    // longer, since this may run from inside its own call.
    m_retired = std::move(m_expiry);
    if (milliseconds >= 0) {
        m_expiry = m_clock->schedule(std::chrono::milliseconds(milliseconds), [this, generation] {
            if (generation == m_generation)
                set(QString(), false, false);
        });
    }
    set(text, true, milliseconds >= 0);
}

void NoticeTimer::clear()
{
    ++m_generation;
    set(QString(), false, false);
}

void NoticeTimer::set(const QString &text, bool shown, bool expires)
{
    if (m_text == text && m_shown == shown && m_expires == expires)
        return;
    m_text = text;
    m_shown = shown;
    m_expires = expires;
    emit noticeChanged();
}

} // namespace sonavra
