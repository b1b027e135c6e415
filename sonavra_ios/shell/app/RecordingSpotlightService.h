#pragma once

#include "foundation/Cancellation.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonavra {

class RecordingRepository;

// Keeps the named recordings index in step with the recording table: wipes it once, then
// follows the table and sends only the differences.
class RecordingSpotlightService
{
public:
    struct Options
    {
        const RecordingRepository *repository = nullptr; // none: one over the shared database
        QString indexFolder;                             // empty: RecordingEntity::indexFolder()
        CancelToken cancel;                              // ends the sync silently
        // Test runs leave the index alone; their own tests switch it on.
        bool enabled = true;
    };

    // Runs until cancelled or until the first failure, which is logged; there is no retry.
    static QCoro::Task<void> observe(Options options);
    static QCoro::Task<void> observe();
};

} // namespace sonavra
