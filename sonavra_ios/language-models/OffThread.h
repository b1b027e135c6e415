#pragma once

#include "language-models/Wakeup.h"

#include <QCoroTask>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace sonavra {

// Runs `work` on the global thread pool and resumes the awaiting coroutine on its own thread
// with the result, or the exception `work` threw.
template<typename T>
QCoro::Task<T> runOffThread(std::function<T()> work)
{
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        Wakeup wakeup; // lives on the awaiting thread
    };
    auto state = std::make_shared<State>();
    QThreadPool::globalInstance()->start([state, work = std::move(work)] {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &state->wakeup,
            [state, value = std::move(value), error]() mutable {
                state->value = std::move(value);
                state->error = error;
                state->done = true;
                state->wakeup.wake();
            },
            Qt::QueuedConnection);
    });
    while (!state->done)
        co_await state->wakeup.wait();
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}

} // namespace sonavra
