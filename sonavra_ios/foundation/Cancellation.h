#pragma once

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace sonavra {

// Thrown when a long operation notices that its caller no longer wants the result.
class CancelledError : public std::exception
{
public:
    const char *what() const noexcept override { return "The operation was cancelled"; }
};

namespace detail {
class CancelNotifier : public QObject
{
    Q_OBJECT
signals:
    void cancelled();
};
} // namespace detail

// A cancellation handle shared between the owner of a piece of work and the work itself. The work
// checks isCancelled() at every await and hooks onCancel() to abort what is in flight (a network
// reply, a process). Copies share one state; cancel() is thread-safe and happens once.
class CancelToken
{
public:
    CancelToken();

    void cancel() const;
    bool isCancelled() const;

    // Runs callback (on the context's thread) when cancel() is called; at once if already
    // cancelled. The connection ends with the context object.
    void onCancel(QObject *context, std::function<void()> callback) const;

    // Copies of one token are equal; tokens made apart never are.
    bool operator==(const CancelToken &other) const { return m_state == other.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace sonavra
