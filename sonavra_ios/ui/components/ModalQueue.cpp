/*
 * Holds the card on show and a first-in, first-out list of those to follow. Every close goes
 * through setItem, which starts the delay for the next card when something was showing and the
 * list is not empty.
 */
#include "ui/components/ModalQueue.h"

namespace sonavra {

ModalQueue::ModalQueue(QObject *parent) : QObject(parent), m_clock(&Clock::system()) {}

ModalQueue::~ModalQueue() = default;

void ModalQueue::setItem(const QVariant &item)
{
    const bool wasDisplayed = isDisplayed();
    const QVariant next = (item.isValid() && !item.isNull()) ? item : QVariant();
    if (next == m_item && next.isValid() == m_item.isValid())
        return;
    m_item = next;
    if (isDisplayed())
        m_waiting = false;
    emit itemChanged();
    if (wasDisplayed && !isDisplayed())
        scheduleNext();
}

void ModalQueue::setDisplayed(bool displayed)
{
    if (!displayed)
        setItem(QVariant());
}

void ModalQueue::presentNext(const QVariant &item)
{
    if (!item.isValid() || item.isNull())
        return;
    // During the fade nothing is displayed, yet a new card must still join the queue, or it would
    // overtake those already waiting.
    if (!isDisplayed() && !m_waiting) {
        setItem(item);
        return;
    }
    m_queue.append(item);
    emit pendingChanged();
}

void ModalQueue::dismiss()
{
    setItem(QVariant());
}

void ModalQueue::clearQueue()
{
    m_waiting = false;
    if (m_queue.isEmpty())
        return;
    m_queue.clear();
    emit pendingChanged();
}

void ModalQueue::scheduleNext()
{
    if (m_queue.isEmpty())
        return;
    // The timer object stays until the next schedule: it is not destroyed inside its own call.
    m_waiting = true;
    m_next = m_clock->schedule(closeDelay, [this] {
        // Clearing the queue or showing a card directly only resets the flag and leaves the timer
        // running, so the callback has to check it.
        if (!m_waiting)
            return;
        m_waiting = false;
        if (m_queue.isEmpty() || isDisplayed())
            return;
        const QVariant item = m_queue.takeFirst();
        emit pendingChanged();
        setItem(item);
    });
}

} // namespace sonavra
