#pragma once

#include "transcription/TranscriberKind.h"
#include "transcription/Transcribing.h"

#include <QHash>

#include <functional>
#include <memory>

namespace sonavra {

// The concrete back-end of each transcriber kind. The engines register themselves when the app
// is composed; a kind nobody registered has no transcriber.
class TranscriberRegistry
{
public:
    using BatchFactory = std::function<std::shared_ptr<BatchTranscribing>()>;
    using RealtimeFactory = std::function<std::shared_ptr<RealtimeTranscribing>()>;

    void setBatch(TranscriberKind kind, BatchFactory factory) { m_batch.insert(kind, std::move(factory)); }
    void setRealtime(TranscriberKind kind, RealtimeFactory factory) { m_realtime.insert(kind, std::move(factory)); }

    // Null when the kind has no registered back-end.
    std::shared_ptr<BatchTranscribing> batch(TranscriberKind kind) const
    {
        const auto found = m_batch.constFind(kind);
        return found == m_batch.constEnd() ? nullptr : (*found)();
    }
    std::shared_ptr<RealtimeTranscribing> realtime(TranscriberKind kind) const
    {
        const auto found = m_realtime.constFind(kind);
        return found == m_realtime.constEnd() ? nullptr : (*found)();
    }

    // The registry the app's dispatchers use by default.
    static TranscriberRegistry &shared();

private:
    QHash<TranscriberKind, BatchFactory> m_batch;
    QHash<TranscriberKind, RealtimeFactory> m_realtime;
};

} // namespace sonavra
