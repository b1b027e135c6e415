#pragma once

#include "foundation/async/Clock.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace sonavra {

// The item form of a modal: which card a screen shows (any value, usually a name), none while
// nothing shows. Closing by any route clears the item; writing `isDisplayed` true changes
// nothing. A follow-up card asked for while one shows (a button whose action opens the next
// card) waits until the current one has closed and its fade has run, then shows; setting
// `item` directly replaces the card in place.
class ModalQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool isDisplayed READ isDisplayed WRITE setDisplayed NOTIFY itemChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

public:
    // How long a closing card takes to fade before the next one shows.
    static constexpr std::chrono::milliseconds closeDelay{150};

    explicit ModalQueue(QObject *parent = nullptr);
    ~ModalQueue() override;

    QVariant item() const { return m_item; }
    // An undefined or null value closes the modal.
    void setItem(const QVariant &item);
    bool isDisplayed() const { return m_item.isValid() && !m_item.isNull(); }
    void setDisplayed(bool displayed);
    int pending() const { return int(m_queue.size()); }

    // Shows `item` now when nothing shows, else after the current card has closed.
    Q_INVOKABLE void presentNext(const QVariant &item);
    // Closes the current card (the queue then moves on).
    Q_INVOKABLE void dismiss();
    // Drops every waiting card.
    Q_INVOKABLE void clearQueue();

    void setClock(Clock *clock) { m_clock = clock; }

signals:
    void itemChanged();
    void pendingChanged();

private:
    void scheduleNext();

    QVariant m_item;
    QList<QVariant> m_queue;
    Clock *m_clock;
    std::unique_ptr<Clock::Timer> m_next;
    bool m_waiting = false; // a closed card's fade is running before the next shows
};

} // namespace sonavra
