#pragma once

// The rules for coroutines in this code, written once; the compiler is g++ 12.
//
// 1. No co_await inside the braces that initialise an aggregate with a member that has a
//    destructor: g++ 12 destroys that member twice (AddressSanitizer reports a double free),
//    whether the awaited value is the member itself or another one beside it:
//        Outcome outcome{QStringLiteral("done"), co_await step};        // destroyed twice
//        Outcome outcome{co_await step, QString()};                      // destroyed twice
//    Await into a named local first, then build the aggregate:
//        const int count = co_await step;
//        Outcome outcome{QStringLiteral("done"), count};
//    (A co_await inside a std::initializer_list does not compile on g++ 12 at all.) Awaiting a
//    task straight from the call that returns it, `co_await engine->start()`, is sound, as
//    are temporaries beside a co_await in a call's arguments, in a constructor call with
//    parentheses or braces, and in a conditional.
// 2. No co_await inside a try block whose locals have destructors: g++ 12 destroys them twice
//    when an exception leaves the co_await. Await through attempt()/attemptValue() below, which
//    hand the failure back as a value, and decide outside any try block.
// 3. A coroutine never runs from a lambda's captures after its first suspension: the closure
//    may be gone (Qt destroys a slot's closure once it has been called). Write a named
//    coroutine (a function or static member) that takes its arguments by value.
// 4. A started task is either awaited or handed to detach() (async/Detach.h), which logs what
//    escapes it; a task kept in a field is a Job (async/Job.h). The build refuses a task that
//    is dropped (cmake/TasksAreUsed.h).

#include <QMetaObject>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace sonavra {

// Awaits a task and hands back its failure instead of throwing it (rule 2).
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

template <typename T>
struct Attempted
{
    std::optional<T> value;
    std::exception_ptr failure;
};

template <typename T>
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

// Hands a failure to `handle` as a std::exception (an unknown one as runtime_error).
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

namespace detail {

// Deleted from the event loop, never inside one of its own queued calls.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
using EventContext = std::unique_ptr<QObject, DeleteLater>;
inline EventContext makeEventContext()
{
    return EventContext(new QObject);
}

// Resumes a suspended coroutine from the event loop of the context's thread, never inside the
// caller's stack.
inline void resumeLater(QObject *context, std::coroutine_handle<> handle)
{
    QMetaObject::invokeMethod(
        context, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace detail

} // namespace sonavra
