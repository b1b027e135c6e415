// Downloads, cancellation and deletion of on-device voice models: the bookkeeping around the
// storage service.
#include "foundation/Log.h"
#include "foundation/async/Detach.h"
#include "foundation/Net.h"
#include "foundation/Cancellation.h"
#include "models/ModelManager.h"
#include "models/URLError.h"

#include <QPointer>

namespace sonavra {

void ModelManager::downloadVoiceModel(const Model &model)
{
    if (m_voiceModelDownloadProgress.contains(model.id))
        return;
    setDownloadProgress(model.id, 0);
    const QPointer<ModelManager> self(this);
    m_voiceModelDownloads[model.id].start([self, model](CancelToken run) { return runDownload(self, model, run); });
}

QCoro::Task<void> ModelManager::runDownload(QPointer<ModelManager> self, Model model, CancelToken run)
{
    const QString id = model.id;
    std::exception_ptr failure;
    VoiceModelStore *storage = self->m_deps.storage;
    // Whether this run still owns the model's entries: a download of the same model started
    // after this one was cancelled keeps its own.
    const auto owns = [self, id, run] {
        const auto download = self->m_voiceModelDownloads.find(id);
        return download != self->m_voiceModelDownloads.end() && download->second.isCurrent(run);
    };
    const auto progress = [self, run, id, owns](double fraction) {
        // A cancelled or replaced download reports nothing more.
        if (self && !run.isCancelled() && owns())
            self->setDownloadProgress(id, fraction);
    };
    try {
        if (!storage)
            throw URLError(URLError::Code::badURL, QStringLiteral("no model storage"));
        if (model.engine == EngineType::ggml)
            co_await storage->downloadModelFile(model, progress, run);
        else
            co_await storage->downloadModelArchive(model, progress, run);
        if (run.isCancelled())
            throw CancelledError();
        if (self)
            self->insertInstalled(id);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure && !isCancellation(failure) && !run.isCancelled()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("Voice model download failed: ") + id, error);
        } catch (...) {
            Log::write(QStringLiteral("Voice model download failed: ") + id);
        }
        if (self)
            self->setLastVoiceModelDownloadFailure(model);
    }

    if (self && owns())
        self->removeDownloadProgress(id);
}

void ModelManager::cancelVoiceModelDownload(const Model &model)
{
    const auto download = m_voiceModelDownloads.find(model.id);
    if (download != m_voiceModelDownloads.end())
        download->second.cancel();
    removeInstalled(model.id);
    if (!m_deps.storage)
        return;
    try {
        m_deps.storage->deleteModel(model);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to delete partial voice model after cancel: ") + model.id, error);
    }
}

void ModelManager::deleteVoiceModel(const Model &model)
{
    cancelVoiceModelDownload(model);
    if (m_deps.storage) {
        try {
            m_deps.storage->deleteModel(model);
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("Failed to delete voice model: ") + model.id, error);
        }
    }
    // The cancelled task may still be finishing; it no longer owns the entries, so a new
    // download of this model can start at once and keeps its own.
    m_voiceModelDownloads.erase(model.id);
    removeDownloadProgress(model.id);
    removeInstalled(model.id);
    removeVocabularyBundleIfUnused();
}

void ModelManager::removeVocabularyBundleIfUnused()
{
    for (const Model &m : Model::voiceModels())
        if (m.engine != EngineType::cloud && m_installedVoiceModelIDs.contains(m.id))
            return;
    if (!m_deps.vocabulary)
        return;
    detach(m_deps.vocabulary->removeBundle(), QStringLiteral("vocabulary bundle removal"));
}

} // namespace sonavra
