/*
 * Serialises access to one connection through Scope, which holds the recursive mutex from its
 * constructor until after its destructor body. The outermost scope owns the real transaction, a
 * write nested in a write uses a savepoint, and a nested read adds nothing. A write must call
 * commit() before its scope ends, or the destructor rolls it back. When the outermost scope
 * closes, observers of the changed tables are queued on the single pool thread, where their reads
 * wait for the mutex.
 */
#include "history/sqlite/DatabaseQueue.h"

#include <QDeadlineTimer>

#include <exception>

namespace sonavra {

DatabaseQueue::DatabaseQueue(std::unique_ptr<Database> db) : m_db(std::move(db))
{
    m_pool.setMaxThreadCount(1); // the serial executor
    m_pool.setExpiryTimeout(-1);
    // The connection rests read-only and only a write scope lifts that, so a read costs no
    // statements beyond its own transaction.
    if (m_db)
        m_db->cached("PRAGMA query_only = 1").execute();
}

std::unique_ptr<DatabaseQueue> DatabaseQueue::unavailable(const QString &reason)
{
    auto queue = std::make_unique<DatabaseQueue>(nullptr);
    queue->m_unavailableReason = reason;
    return queue;
}

DatabaseQueue::~DatabaseQueue()
{
    {
        std::lock_guard lock(m_observersMutex);
        for (auto &observer : m_observers)
            *observer->cancelled = true;
    }
    // Tasks use this queue, so they must end before its members go. The observers' mutex is
    // already released, because a finishing read may need it in notifyObservers().
    m_pool.waitForDone();
}

void DatabaseQueue::close(const QString &reason)
{
    {
        std::lock_guard lock(m_observersMutex);
        for (auto &observer : m_observers)
            *observer->cancelled = true;
    }
    // Waiting comes before taking m_mutex, since a queued task needs that mutex to finish.
    m_pool.waitForDone();
    std::lock_guard lock(m_mutex);
    m_db.reset();
    m_recover = nullptr;
    m_unavailableReason = reason;
}

void DatabaseQueue::setRecovery(std::function<void(DatabaseQueue &)> recover)
{
    std::lock_guard lock(m_mutex);
    m_recover = std::move(recover);
}

void DatabaseQueue::install(std::unique_ptr<Database> db)
{
    // The mutex is recursive, so a recovery function can call this while the scope that started it
    // holds the lock.
    std::lock_guard lock(m_mutex);
    m_db = std::move(db);
    if (m_db)
        m_db->cached("PRAGMA query_only = 1").execute();
}

QString DatabaseQueue::unavailableReason() const
{
    std::lock_guard lock(m_mutex);
    return m_db ? QString() : m_unavailableReason;
}

void DatabaseQueue::tryRecovery()
{
    // Called with the lock held and no scope open.
    const qint64 now = QDeadlineTimer::current().deadline();
    // m_recovering stops scopes opened by the recovery function from starting another one. After a
    // try at 10000 ms, an access at 11500 fails at once and one at 12000 tries again.
    if (!m_recover || m_recovering || now < m_nextRecovery)
        return;
    m_recovering = true;
    m_nextRecovery = now + retryInterval;
    try {
        m_recover(*this);
    } catch (const DatabaseError &error) {
        // A connection may have been installed before its preparation failed; dropping it keeps
        // the queue unavailable.
        m_db.reset();
        m_unavailableReason = error.message();
    } catch (const std::exception &error) {
        m_db.reset();
        m_unavailableReason = QString::fromUtf8(error.what());
    }
    m_recovering = false;
}

DatabaseQueue::Scope::Scope(DatabaseQueue &queue, Mode mode) : m_queue(queue), m_mode(mode), m_lock(queue.m_mutex)
{
    if (!queue.m_db && queue.m_stack.empty())
        queue.tryRecovery();
    if (!queue.m_db)
        throw DatabaseError(DatabaseErrorKind::unavailable,
                            QStringLiteral("The recording database is unavailable: %1").arg(queue.m_unavailableReason));
    Database &db = *queue.m_db;
    m_outermost = queue.m_stack.empty();
    // Checking the innermost mode is enough: in write, read, write, the last one finds a read on
    // top and is refused.
    if (!m_outermost && mode == Mode::write && queue.m_stack.back() == Mode::read)
        throw DatabaseError(DatabaseErrorKind::misuse, QStringLiteral("write attempted inside a read"));
    if (m_outermost) {
        if (mode == Mode::read) {
            db.cached("BEGIN DEFERRED").execute();
        } else {
            db.cached("PRAGMA query_only = 0").execute();
            try {
                // IMMEDIATE takes the write lock up front, so waiting for another writer happens
                // before the body runs. If it fails, no destructor will follow, so the catch
                // restores query_only itself.
                db.cached("BEGIN IMMEDIATE").execute();
            } catch (...) {
                db.cached("PRAGMA query_only = 1").execute();
                throw;
            }
        }
    } else if (mode == Mode::write) {
        // Nested savepoints can share a name because SQLite matches the most recent one.
        db.cached("SAVEPOINT nested").execute();
        ++queue.m_savepoints;
    }
    queue.m_stack.push_back(mode);
}

void DatabaseQueue::Scope::commit()
{
    Database &db = *m_queue.m_db;
    if (m_outermost)
        db.cached("COMMIT").execute();
    else if (m_mode == Mode::write) {
        db.cached("RELEASE nested").execute();
        --m_queue.m_savepoints;
    }
    // Set only after the statement succeeded, so a failed COMMIT still reaches the rollback in the
    // destructor.
    m_done = true;
}

DatabaseQueue::Scope::~Scope() noexcept(false)
{
    Database &db = *m_queue.m_db;
    m_queue.m_stack.pop_back();
    // Throwing during unwinding would terminate the program, so cleanup errors are then dropped in
    // favour of the one in flight.
    const bool unwinding = std::uncaught_exceptions() > 0;
    try {
        if (m_outermost)
            db.resetActiveStatements(); // a body left between rows, or thrown out of a read
        if (m_outermost) {
            if (m_mode == Mode::read) {
                if (db.isInTransaction())
                    db.cached("COMMIT").execute();
            } else {
                std::exception_ptr failure;
                // SQLite may already have rolled back by itself after an error, and a second
                // ROLLBACK would fail. A failure here is held until query_only is back on.
                if (!m_done && db.isInTransaction()) {
                    try {
                        db.cached("ROLLBACK").execute();
                    } catch (...) {
                        failure = std::current_exception();
                    }
                }
                db.cached("PRAGMA query_only = 1").execute(); // back to resting read-only
                if (failure)
                    std::rethrow_exception(failure);
            }
        } else if (m_mode == Mode::write && !m_done) {
            // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it.
            db.cached("ROLLBACK TO nested").execute();
            db.cached("RELEASE nested").execute();
            --m_queue.m_savepoints;
        }
    } catch (...) {
        if (!unwinding)
            throw;
    }
    if (m_outermost)
        m_queue.notifyObservers();
}

void DatabaseQueue::notifyObservers()
{
    const QSet<QString> changed = m_db->takeCommittedChanges();
    if (changed.isEmpty())
        return;
    std::lock_guard lock(m_observersMutex);
    // Stopping a token only sets its flag; the entry is removed here, at the next committed
    // change.
    std::erase_if(m_observers, [](const auto &observer) { return bool(*observer->cancelled); });
    for (const auto &observer : m_observers) {
        if (observer->tables.intersects(changed))
            m_pool.start(observer->run);
    }
}

} // namespace sonavra
