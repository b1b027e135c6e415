#pragma once

#include "foundation/Cancellation.h"
#include "models/Model.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace sonavra {

// Where on-device voice models are downloaded to, installed and removed. Progress fractions
// (0 to 1) arrive on the calling thread; the last one is 1 once the files are in place.
class VoiceModelStore
{
public:
    using Progress = std::function<void(double fraction)>;

    virtual ~VoiceModelStore() = default;
    // A single file at the model's location (ggml models). Throws on failure; a cancelled
    // token ends it with a cancellation.
    virtual QCoro::Task<void> downloadModelFile(Model model, Progress progress, CancelToken cancel) = 0;
    // An archive unpacked to the model's location (sdk and cohere models).
    virtual QCoro::Task<void> downloadModelArchive(Model model, Progress progress, CancelToken cancel) = 0;
    // The ids of the built-in voice models whose files exist, in catalogue order.
    virtual QCoro::Task<QStringList> installedModelIDs() = 0;
    // Removes the model's files; throws when they exist and cannot be removed.
    virtual void deleteModel(const Model &model) = 0;
};

} // namespace sonavra
