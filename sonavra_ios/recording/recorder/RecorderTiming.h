#pragma once

#include "transcription/Timing.h"

namespace sonavra {

// The recorder's monotonic clock and waits on Qt timers. Its awaiter holds the token by
// pointer: GCC 12 destroys an awaiter temporary of a co_await expression twice, which would
// release a held token copy twice.
class RecorderTiming : public Timing
{
public:
    std::chrono::nanoseconds now() const override;
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken cancel) override;
    static RecorderTiming &shared();
};

} // namespace sonavra
