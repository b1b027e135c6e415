#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace sonavra {

// Runs `work` on a thread of `pool` and resumes the caller with its result, or rethrows its
// exception unchanged (a QFuture would wrap it into QUnhandledException). A pool of one
// thread is a serial executor: its jobs run one at a time in submission order.
// Every worker thread of ours goes through here.
// Pass a named callable (`auto job = [...] {...}; co_await runOn(pool, std::move(job));`): GCC 12
// destroys a closure or aggregate that is made inside a co_await expression twice, so what it
// captures is released one time too many.
template <typename Work>
auto runOn(QThreadPool *pool, Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    if constexpr (std::is_void_v<Result>) {
        auto job = [work = std::move(work)]() mutable {
            try {
                work();
                return std::exception_ptr{};
            } catch (...) {
                return std::current_exception();
            }
        };
        QFuture<std::exception_ptr> future = QtConcurrent::run(pool, std::move(job));
        std::exception_ptr error = co_await future;
        if (error)
            std::rethrow_exception(error);
    } else {
        struct Outcome
        {
            std::optional<Result> value;
            std::exception_ptr error;
        };
        auto job = [work = std::move(work)]() mutable {
            Outcome o;
            try {
                o.value.emplace(work());
            } catch (...) {
                o.error = std::current_exception();
            }
            return o;
        };
        QFuture<Outcome> future = QtConcurrent::run(pool, std::move(job));
        Outcome outcome = co_await future;
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return std::move(*outcome.value);
    }
}

} // namespace sonavra
