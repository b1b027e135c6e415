#include "transcription/Timing.h"

#include "models/Cancellation.h"

#include "transcription/AsyncStream.h"

#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace sonavra {

namespace {

class SystemTiming : public Timing
{
public:
    std::chrono::nanoseconds now() const override
    {
        return std::chrono::steady_clock::now().time_since_epoch();
    }

    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken cancel) override
    {
        if (cancel.isCancelled())
            throw CancelledError();
        // One wake-up for both ends of the wait: the timer running out or a cancel.
        auto wake = std::make_unique<detail::StreamSignal>();
        detail::StreamSignal *raw = wake.get();
        QTimer::singleShot(duration, Qt::PreciseTimer, raw, [raw] { emit raw->changed(); });
        cancel.onCancel(raw, [raw] { emit raw->changed(); });
        co_await qCoro(raw, &detail::StreamSignal::changed);
        if (cancel.isCancelled())
            throw CancelledError();
    }
};

} // namespace

Timing &Timing::system()
{
    static SystemTiming timing;
    return timing;
}

qint64 elapsedMilliseconds(std::chrono::nanoseconds from, std::chrono::nanoseconds to)
{
    return qint64(double((to - from).count()) / 1e6);
}

} // namespace sonavra
