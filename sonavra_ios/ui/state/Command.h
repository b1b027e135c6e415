#pragma once

#include "foundation/Error.h"
#include "ui/state/StateValues.h"

#include <qcoro/qcorotask.h>

#include <exception>

namespace sonavra {

// An asynchronous command as QML awaits it: the failure of the work becomes a result with its
// message instead of an exception that would escape into the event loop.
inline QString commandFailureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.localizedDescription();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("The command failed.");
    }
}

inline QCoro::Task<CommandResult> commandResult(QCoro::Task<void> work)
{
    std::exception_ptr failure;
    try {
        co_await work;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return CommandResult::failure(commandFailureMessage(failure));
    co_return CommandResult::success();
}

// `convert` turns the work's value into what QML receives (a QVariant).
template <typename T, typename Convert>
QCoro::Task<CommandResult> commandResult(QCoro::Task<T> work, Convert convert)
{
    std::exception_ptr failure;
    std::optional<T> value;
    try {
        value.emplace(co_await work);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return CommandResult::failure(commandFailureMessage(failure));
    co_return CommandResult::success(convert(*value));
}

} // namespace sonavra
