#pragma once

#include "foundation/Cancellation.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

namespace sonavra {

namespace detail {
class TaskFinishedNotifier : public QObject
{
    Q_OBJECT
signals:
    void finished();
};
} // namespace detail

// The handle of a task kept in a field: it can be cancelled (the task checks the token at every
// await) and waited for. Copies share one state.
class TaskHandle
{
public:
    TaskHandle();

    const CancelToken &token() const;
    void cancel() const;
    bool isCancelled() const;

    // Called by the task as its last step.
    void finish() const;
    bool isFinished() const;
    QCoro::Task<void> waitUntilFinished() const;

    bool operator==(const TaskHandle &other) const { return m_state == other.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace sonavra
