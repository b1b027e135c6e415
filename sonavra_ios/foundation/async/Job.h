#pragma once

#include "foundation/Cancellation.h"
#include "foundation/async/CoAwait.h"
#include "foundation/async/Detach.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sonavra {

// A task kept in a field: started (or replaced) with a body that takes a cancellation token,
// cancelled through that token, and awaited by any number of callers, each resumed from the
// event loop. The body reports its own failures; one that escapes it is logged and ends the run.
// Destroying a job leaves its runs going; cancel it first to stop them.
class Job
{
public:
    using Body = std::function<QCoro::Task<void>(CancelToken)>;

    Job() = default;
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    // Runs body as the current run; a run it replaces goes on (cancel it first to stop it), but
    // waiters of this job now wait for the new one.
    void start(Body body)
    {
        auto state = std::make_shared<State>();
        state->body = std::move(body);
        m_state = state;
        std::erase_if(m_tasks, [](const QCoro::Task<void> &task) { return task.isReady(); });
        m_tasks.push_back(run(state));
    }

    // Whether a run is current and has not ended.
    bool isSet() const { return m_state && !m_state->done; }
    void cancel() const
    {
        if (m_state)
            m_state->token.cancel();
    }
    // The current run's token, none when no run is current.
    std::optional<CancelToken> token() const
    {
        if (!isSet())
            return std::nullopt;
        return m_state->token;
    }

    // Whether the run given this token is the current one, still running: a run that was
    // replaced, or whose job was dropped, is not.
    bool isCurrent(const CancelToken &run) const { return isSet() && m_state->token == run; }

    // Returns once the run that is current now has ended; at once when none is.
    QCoro::Task<void> wait() const
    {
        std::shared_ptr<State> state = m_state;
        if (!state || state->done)
            co_return;
        Waiter waiter{state.get()};
        co_await waiter;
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
        QCoro::Task<void> body = state->body(state->token);
        QCoro::Task<Failure> attempting = attempt(std::move(body));
        const Failure failure = co_await attempting;
        if (failure)
            logEscapedFailure(failure.error, QStringLiteral("a job"));
        state->done = true;
        for (std::coroutine_handle<> handle : std::exchange(state->waiters, {}))
            detail::resumeLater(&state->context, handle);
    }

    std::shared_ptr<State> m_state;
    std::vector<QCoro::Task<void>> m_tasks; // runs not yet ended are kept alive here
};

} // namespace sonavra
