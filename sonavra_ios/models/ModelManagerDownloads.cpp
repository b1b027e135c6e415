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
    const TaskHandle handle;
    m_voiceModelDownloadTasks.insert(model.id, Download{handle, model});
    detach(runDownload(QPointer<ModelManager>(this), model, handle), QStringLiteral("voice model download"));
}

QCoro::Task<void> ModelManager::runDownload(QPointer<ModelManager> self, Model model, TaskHandle handle)
{
    const QString id = model.id;
    std::exception_ptr failure;
    VoiceModelStore *storage = self->m_deps.storage;
    const auto progress = [self, id, handle](double fraction) {
        // A cancelled or replaced download reports nothing more.
        if (self && !handle.isCancelled() && self->m_voiceModelDownloadTasks.value(id).handle == handle)
            self->setDownloadProgress(id, fraction);
    };
    try {
        if (!storage)
            throw URLError(URLError::Code::badURL, QStringLiteral("no model storage"));
        if (model.engine == EngineType::ggml)
            co_await storage->downloadModelFile(model, progress, handle.token());
        else
            co_await storage->downloadModelArchive(model, progress, handle.token());
        if (handle.isCancelled())
            throw CancelledError();
        if (self)
            self->insertInstalled(id);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure && !isCancellation(failure) && !handle.isCancelled()) {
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

    // Only the download that still owns the entries removes them: a download of the same model
    // started after this one was cancelled keeps its own.
    if (self && self->m_voiceModelDownloadTasks.value(id).handle == handle) {
        self->removeDownloadProgress(id);
        self->m_voiceModelDownloadTasks.remove(id);
    }
    handle.finish();
}

void ModelManager::cancelVoiceModelDownload(const Model &model)
{
    const auto task = m_voiceModelDownloadTasks.constFind(model.id);
    if (task != m_voiceModelDownloadTasks.cend())
        task->handle.cancel();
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
    m_voiceModelDownloadTasks.remove(model.id);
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
    VocabularyBundle *vocabulary = m_deps.vocabulary;
    [](VocabularyBundle *bundle) -> QCoro::Task<void> { co_await bundle->removeBundle(); }(vocabulary);
}

} // namespace sonavra
