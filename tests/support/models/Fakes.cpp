/*
 * Lets a test step model downloads and engine preparation by hand. A started download or held
 * prepare records itself, then polls on a one-millisecond timer until the test releases it, so the
 * event loop must run before a release takes effect. Both keep a copy of the fake's shared alive
 * flag, which the destructor clears, so a parked coroutine can end after the fake is gone.
 * runToEnd drives such a task from ordinary test code.
 */
#include "support/models/Fakes.h"

#include "foundation/Cancellation.h"

#include <qcoro/qcorotimer.h>

#include <QTest>

#include <gtest/gtest.h>

namespace sonavra::test {

QCoro::Task<void> FakeStore::downloadModelFile(Model model, Progress progress, CancelToken cancel)
{
    co_await run(std::move(model), false, std::move(progress), std::move(cancel));
}

QCoro::Task<void> FakeStore::downloadModelArchive(Model model, Progress progress, CancelToken cancel)
{
    co_await run(std::move(model), true, std::move(progress), std::move(cancel));
}

QCoro::Task<void> FakeStore::run(Model model, bool archive, Progress progress, CancelToken cancel)
{
    auto call = std::make_shared<Call>();
    call->id = model.id;
    call->archive = archive;
    call->progress = progress;
    call->cancel = cancel;
    calls.append(call);
    // Set from a destructor, so finished becomes true on a normal return and on a throw alike.
    struct MarkFinished
    {
        std::shared_ptr<Call> call;
        ~MarkFinished() { call->finished = true; }
    } mark{call};
    // After a suspension the store may be destroyed, so the flag is held by copy and tested before
    // honourCancel or another member is read.
    const auto alive = m_alive;
    while (!call->done) {
        if (!*alive)
            throw netError(Net::NetError::Kind::cancelled);
        if (honourCancel && cancel.isCancelled())
            throw netError(Net::NetError::Kind::cancelled);
        // Polled: a signal awaiter would be resumed once per emission, also after it is gone.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // Tested before the loop looks at done again: a store destroyed during the sleep ends the
        // call as cancelled, even if finish had already run.
        if (!*alive)
            throw netError(Net::NetError::Kind::cancelled);
    }
    if (call->error)
        std::rethrow_exception(call->error);
}

void FakeStore::finish(int i, std::exception_ptr error)
{
    calls[i]->done = true;
    calls[i]->error = error;
    emit changed();
}

void FakeStore::deleteModel(const Model &model)
{
    deletedIDs.append(model.id);
    if (onDelete)
        onDelete(model);
}

QCoro::Task<void> FakeEngines::unloadEngines(std::optional<EngineType> except)
{
    log.append(QStringLiteral("unload:") + (except ? rawValue(*except) : QStringLiteral("all")));
    co_return;
}

QCoro::Task<bool> FakeEngines::prepare(Model model, bool allowsFullCompute)
{
    Q_UNUSED(allowsFullCompute);
    log.append(QStringLiteral("prepare:") + model.id);
    if (prepareAtOnce) {
        log.append(QStringLiteral("prepared:") + model.id);
        co_return true;
    }
    // Tickets release prepares in the order they came. With tickets 0 and 1 open,
    // finishPrepare(false) raises m_released to 1: ticket 0 leaves with answer 0, which is false,
    // and ticket 1 waits on. An answer given early is kept for the next ticket.
    const int ticket = m_issued++;
    ++m_open;
    const auto alive = m_alive;
    while (m_released <= ticket) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!*alive)
            co_return false;
    }
    --m_open;
    log.append(QStringLiteral("prepared:") + model.id);
    co_return m_answers.value(ticket, true);
}

void FakeEngines::finishPrepare(bool ready)
{
    m_answers.append(ready);
    ++m_released;
    emit released();
}

QCoro::Task<void> FakeEngines::prewarmVoiceModel(Model model)
{
    log.append(QStringLiteral("prewarm:") + model.id);
    if (onPrewarm)
        onPrewarm(model);
    co_return;
}

Net::NetError netError(Net::NetError::Kind kind)
{
    return Net::NetError(kind,
                         kind == Net::NetError::Kind::cancelled ? QNetworkReply::OperationCanceledError
                                                                : QNetworkReply::TimeoutError,
                         QStringLiteral("test"));
}

std::exception_ptr runToEnd(QCoro::Task<void> task, int timeoutMs)
{
    struct Outcome
    {
        bool done = false;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    // The task and outcome are parameters, not captures, because the closure is a temporary that
    // is gone once the coroutine has suspended.
    QCoro::Task<void> running = [](QCoro::Task<void> inner, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    }(std::move(task), outcome);
    // A timeout also returns a null error; only the recorded test failure tells it from success.
    if (!QTest::qWaitFor([&] { return outcome->done; }, timeoutMs))
        ADD_FAILURE() << "the task did not finish";
    return outcome->error;
}

} // namespace sonavra::test
