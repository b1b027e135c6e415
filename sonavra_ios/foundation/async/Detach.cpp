#include "foundation/async/Detach.h"

#include "foundation/Log.h"
#include "foundation/Cancellation.h"
#include "foundation/async/CoAwait.h"

namespace sonavra {

namespace {

QCoro::Task<void> watch(QCoro::Task<void> task, QString what)
{
    QCoro::Task<Failure> attempting = attempt(std::move(task));
    const Failure failure = co_await attempting;
    if (failure)
        logEscapedFailure(failure.error, what);
}

} // namespace

void logEscapedFailure(std::exception_ptr failure, const QString &what)
{
    rethrowInto(failure, [&](const std::exception &error) {
        if (!dynamic_cast<const CancelledError *>(&error))
            Log::write(QStringLiteral("Unawaited work failed: ") + what, error);
    });
}

void detach(QCoro::Task<void> task, QString what)
{
    // The watcher's frame owns the task until it ends; dropping the watcher's own task object
    // leaves the frame running.
    QCoro::Task<void> watching = watch(std::move(task), std::move(what));
    Q_UNUSED(watching);
}

} // namespace sonavra
