#pragma once

#include "foundation/Cancellation.h"
#include "recording/recorder/Attempt.h"

#include <QMetaObject>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sonavra {

// One cancellable piece of the recorder's work held in a field: started once, cancelled through
// its token, and awaited by any number of callers (each resumed from the event loop).
class RecorderJob
{
public:
    using Body = std::function<QCoro::Task<void>(CancelToken)>;

    RecorderJob() = default;
    RecorderJob(const RecorderJob &) = delete;
    RecorderJob &operator=(const RecorderJob &) = delete;

    // Runs body; clears the job when it ends (unless another run replaced it meanwhile).
    void start(Body body)
    {
        auto state = std::make_shared<State>();
        state->body = std::move(body);
        m_state = state;
        std::erase_if(m_tasks, [](const QCoro::Task<void> &task) { return task.isReady(); });
        m_tasks.push_back(run(state));
    }

    bool isSet() const { return m_state && !m_state->done; }
    void cancel() const
    {
        if (m_state)
            m_state->token.cancel();
    }
    std::optional<CancelToken> token() const
    {
        if (!isSet())
            return std::nullopt;
        return m_state->token;
    }

    // Returns once the run that is current now has ended; at once when none is.
    QCoro::Task<void> wait() const
    {
        std::shared_ptr<State> state = m_state;
        if (!state || state->done)
            co_return;
        co_await Waiter{state.get()};
    }

private:
    struct State
    {
        CancelToken token;
        Body body; // kept here: a coroutine lambda's captures live in its closure
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
        QObject context;
    };

    struct Waiter
    {
        State *state;
        bool await_ready() const { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) const { state->waiters.push_back(handle); }
        void await_resume() const {}
    };

    static QCoro::Task<void> run(std::shared_ptr<State> state)
    {
        // The bodies report their own failures; nothing may escape into the event loop. The
        // task is made outside the co_await (GCC 12 destroys argument temporaries of a
        // co_await expression twice).
        QCoro::Task<void> body = state->body(state->token);
        co_await attempt(std::move(body));
        state->done = true;
        for (std::coroutine_handle<> handle : std::exchange(state->waiters, {}))
            QMetaObject::invokeMethod(&state->context, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
    std::vector<QCoro::Task<void>> m_tasks; // runs not yet ended are kept alive here
};

} // namespace sonavra
