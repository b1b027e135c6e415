/*
 * Each token family shares one atomic flag and one signal emitter, so polling and callbacks see
 * the same cancellation. The flag is set before the signal goes out, which lets onCancel() notice
 * a cancel() that ran while it was connecting.
 */
#include "foundation/Cancellation.h"

namespace sonavra {

struct CancelToken::State
{
    std::atomic<bool> cancelled{false};
    detail::CancelNotifier notifier;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::cancel() const
{
    // exchange() returns the old value, so among racing callers just the first one emits.
    if (!m_state->cancelled.exchange(true))
        emit m_state->notifier.cancelled();
}

bool CancelToken::isCancelled() const
{
    return m_state->cancelled.load();
}

void CancelToken::onCancel(QObject *context, std::function<void()> callback) const
{
    if (isCancelled()) {
        callback();
        return;
    }
    // Single-shot, so the repeated emission below cannot run a callback a second time.
    QObject::connect(&m_state->notifier, &detail::CancelNotifier::cancelled, context, std::move(callback),
                     Qt::SingleShotConnection);
    // cancel() may have happened between the check and the connection.
    if (isCancelled())
        QMetaObject::invokeMethod(&m_state->notifier, &detail::CancelNotifier::cancelled, Qt::QueuedConnection);
}

} // namespace sonavra
