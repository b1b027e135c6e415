/*
 * Gives all copies of a handle one shared state: a cancel token, a finished flag and a notifier.
 * The holder cancels or waits, and the task calls finish() last, which wakes the waiters.
 */
#include "models/TaskHandle.h"

#include <qcoro/qcorosignal.h>

namespace sonavra {

struct TaskHandle::State
{
    CancelToken token;
    bool finished = false;
    detail::TaskFinishedNotifier notifier;
};

TaskHandle::TaskHandle() : m_state(std::make_shared<State>()) {}

const CancelToken &TaskHandle::token() const { return m_state->token; }
void TaskHandle::cancel() const { m_state->token.cancel(); }
bool TaskHandle::isCancelled() const { return m_state->token.isCancelled(); }

void TaskHandle::finish() const
{
    if (m_state->finished)
        return;
    // Set before the emit, so that code resumed by the signal already sees isFinished() as true,
    // and a later finish() emits nothing.
    m_state->finished = true;
    emit m_state->notifier.finished();
}

bool TaskHandle::isFinished() const { return m_state->finished; }

QCoro::Task<void> TaskHandle::waitUntilFinished() const
{
    const auto state = m_state; // keeps the notifier alive while waiting
    if (state->finished)
        co_return;
    co_await qCoro(&state->notifier, &detail::TaskFinishedNotifier::finished);
}

} // namespace sonavra
