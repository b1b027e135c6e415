#pragma once

#include "history/sqlite/Database.h"
#include "history/sqlite/DatabaseError.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QThreadPool>
#include <qcoro/qcorofuture.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace sonavra {

// Stops an observation when destroyed (or when stop() is called).
class ObservationToken
{
public:
    ObservationToken() = default;
    explicit ObservationToken(std::shared_ptr<std::atomic<bool>> cancelled) : m_cancelled(std::move(cancelled)) {}
    ~ObservationToken() { stop(); }
    ObservationToken(ObservationToken &&) = default;
    ObservationToken &operator=(ObservationToken &&other) noexcept
    {
        stop();
        m_cancelled = std::move(other.m_cancelled);
        return *this;
    }
    void stop()
    {
        if (m_cancelled)
            *m_cancelled = true;
    }
    bool isActive() const { return m_cancelled && !*m_cancelled; }

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

// The one connection of the process and the serial executor in front of it.
//
// read() and write() run their body with the connection, alone, on the caller's thread and
// block until it is their turn; the async forms run the body on the queue's own background
// thread. write() wraps the body in a transaction (a savepoint when nested inside another
// write) that commits when the body returns and rolls back when it throws. read() runs inside
// a transaction on a connection that rests read-only (only write() lifts that), so a body sees
// one consistent state and cannot write.
class DatabaseQueue
{
public:
    explicit DatabaseQueue(std::unique_ptr<Database> db);
    // A queue whose every access fails with the given reason (the file could not be opened).
    static std::unique_ptr<DatabaseQueue> unavailable(const QString &reason);
    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue &) = delete;
    DatabaseQueue &operator=(const DatabaseQueue &) = delete;

    bool isAvailable() const { return bool(m_db); }
    // How an unavailable queue tries again: `recover` installs a connection (install()) and
    // prepares it, or throws. It runs at an access, at most once every `retryInterval`, so a
    // folder that becomes writable again serves the next take without a restart.
    void setRecovery(std::function<void(DatabaseQueue &)> recover);
    void install(std::unique_ptr<Database> db);
    QString unavailableReason() const;
    static constexpr int retryInterval = 2000; // ms
    // Lets the queued work finish, then closes the connection (SQLite folds its journal back
    // into the file); every later access fails as unavailable with `reason`.
    void close(const QString &reason);
    QString path() const { return m_db ? m_db->path() : QString(); }

    template <typename F>
    auto read(F &&body) -> std::invoke_result_t<F, Database &>
    {
        Scope scope(*this, Mode::read);
        return body(*m_db);
    }

    template <typename F>
    auto write(F &&body) -> std::invoke_result_t<F, Database &>
    {
        using R = std::invoke_result_t<F, Database &>;
        Scope scope(*this, Mode::write);
        if constexpr (std::is_void_v<R>) {
            body(*m_db);
            scope.commit();
        } else {
            R result = body(*m_db);
            scope.commit();
            return result;
        }
    }

    // The same as read()/write(), run on the queue's background thread. The future can be
    // co_awaited; the awaiting coroutine resumes on its own thread's event loop. (Plain
    // functions rather than coroutines: the body is copied once, into the queued task.)
    template <typename F>
    auto readAsync(F body) -> QFuture<std::invoke_result_t<F, Database &>>
    {
        using R = std::invoke_result_t<F, Database &>;
        return runInBackground<R>([this, body = std::move(body)]() mutable { return read(body); });
    }
    template <typename F>
    auto writeAsync(F body) -> QFuture<std::invoke_result_t<F, Database &>>
    {
        using R = std::invoke_result_t<F, Database &>;
        return runInBackground<R>([this, body = std::move(body)]() mutable { return write(body); });
    }

    // Value observation: fetch runs once at once and again after every committed transaction
    // that changed one of the tables; each value (or the first failure, which ends the
    // observation) is delivered on context's thread while context lives and the token is held.
    template <typename T>
    ObservationToken observe(QSet<QString> tables, std::function<T(Database &)> fetch, QObject *context,
                             std::function<void(T)> onValue, std::function<void(const DatabaseError &)> onError)
    {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        auto observer = std::make_shared<Observer>();
        observer->tables = std::move(tables);
        observer->cancelled = cancelled;
        // Values are posted to a small receiver of the context's thread that lives as long as
        // the observation's task can still post to it; the context itself is only touched on
        // its own thread, where it can be checked safely.
        std::shared_ptr<QObject> receiver(new QObject, [](QObject *object) { object->deleteLater(); });
        receiver->moveToThread(context->thread());
        QPointer<QObject> target(context);
        observer->run = [this, fetch, receiver, target, onValue, onError, cancelled]() {
            if (*cancelled)
                return;
            try {
                T value = read(fetch);
                QMetaObject::invokeMethod(
                    receiver.get(),
                    [value = std::move(value), target, onValue, cancelled]() mutable {
                        if (!*cancelled && target)
                            onValue(std::move(value));
                    },
                    Qt::QueuedConnection);
            } catch (const DatabaseError &error) {
                *cancelled = true;
                QMetaObject::invokeMethod(
                    receiver.get(),
                    [error, target, onError]() {
                        if (target)
                            onError(error);
                    },
                    Qt::QueuedConnection);
            }
        };
        {
            std::lock_guard lock(m_observersMutex);
            m_observers.push_back(observer);
        }
        m_pool.start(observer->run);
        return ObservationToken(cancelled);
    }

    // Waits until every background task queued so far has run (tests, shutdown).
    void waitForBackgroundWork() { m_pool.waitForDone(); }

private:
    enum class Mode { read, write };

    struct Observer
    {
        QSet<QString> tables;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::function<void()> run;
    };

    class Scope
    {
    public:
        Scope(DatabaseQueue &queue, Mode mode);
        ~Scope() noexcept(false);
        void commit();

    private:
        DatabaseQueue &m_queue;
        Mode m_mode;
        bool m_outermost = false;
        bool m_done = false;
        std::unique_lock<std::recursive_mutex> m_lock;
    };

    template <typename R, typename F>
    QFuture<R> runInBackground(F fn)
    {
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        m_pool.start([promise, fn]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    fn();
                else
                    promise->addResult(fn());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    void notifyObservers();

    std::unique_ptr<Database> m_db;
    void tryRecovery();

    QString m_unavailableReason;
    std::function<void(DatabaseQueue &)> m_recover;
    bool m_recovering = false;
    qint64 m_nextRecovery = 0; // ms of the monotonic clock
    mutable std::recursive_mutex m_mutex;
    std::vector<Mode> m_stack; // modes of the scopes open on the holding thread
    int m_savepoints = 0;
    std::mutex m_observersMutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    QThreadPool m_pool;
};

} // namespace sonavra
