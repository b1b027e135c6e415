#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <optional>

namespace sonavra {

// Awaits a task and hands back its failure instead of throwing it. The recorder awaits its
// collaborators through these rather than inside try blocks of its own coroutines: GCC 12
// destroys the locals of a try block twice when an exception leaves a co_await there.
struct Failure
{
    std::exception_ptr error; // none when the task succeeded
    explicit operator bool() const { return bool(error); }
};

inline QCoro::Task<Failure> attempt(QCoro::Task<void> task)
{
    Failure failure;
    try {
        co_await task;
    } catch (...) {
        failure.error = std::current_exception();
    }
    co_return failure;
}

template<typename T>
struct Attempted
{
    std::optional<T> value;
    std::exception_ptr failure;
};

template<typename T>
QCoro::Task<Attempted<T>> attemptValue(QCoro::Task<T> task)
{
    Attempted<T> out;
    try {
        out.value.emplace(co_await task);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

// The message of a failure for the log.
inline void rethrowInto(std::exception_ptr failure, const std::function<void(const std::exception &)> &handle)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        handle(error);
    } catch (...) {
        handle(std::runtime_error("unknown failure"));
    }
}

} // namespace sonavra
