// The resident voice model: warm-up ahead of use, release, and the "recompiling" notice for slow
// first loads of compiled models.
#include "foundation/Log.h"
#include "models/ModelManager.h"

#include <QPointer>

namespace sonavra {

void ModelManager::prepareVoiceModel(const Model &model, bool allowsFullCompute)
{
    if (m_residentVoiceModelID == model.id)
        return;
    const bool notice = m_installedVoiceModelIDs.contains(model.id)
                        && (model.engine == EngineType::sdk || model.engine == EngineType::cohere);
    warmUpVoiceModel(model, allowsFullCompute, notice);
}

void ModelManager::warmUpVoiceModel(const Model &model, bool allowsFullCompute, bool showsRecompileNotice)
{
    m_residentVoiceModelID = model.id;
    if (m_modelWarmup.isSet()) {
        m_modelWarmup.cancel();
        if (m_recompileNoticeFor == m_warmupGeneration)
            m_recompileNotice.reset(); // a notice still pending for the old warm-up never fires
    }
    const quint64 generation = ++m_warmupGeneration;
    const QPointer<ModelManager> self(this);
    m_modelWarmup.start([self, model, allowsFullCompute, showsRecompileNotice, generation](CancelToken run) {
        return runWarmup(self, model, allowsFullCompute, showsRecompileNotice, generation, run);
    });
}

QCoro::Task<void> ModelManager::runWarmup(QPointer<ModelManager> self, Model model, bool allowsFullCompute,
                                          bool showsRecompileNotice, quint64 generation, CancelToken run)
{
    VoiceEngines *engines = self->m_deps.engines;
    if (showsRecompileNotice) {
        self->m_recompileNoticeFor = generation;
        self->m_recompileNotice = self->clock().schedule(recompileNoticeDelay, [self, run, generation] {
            if (!self || run.isCancelled())
                return;
            self->m_recompileAnnouncedBy = generation;
            if (!self->m_isModelRecompiling) {
                self->setIsModelRecompiling(true);
                self->post(DarwinNotification::modelRecompiling);
            }
        });
        // Cancelling the warm-up silences its notice at once.
        run.onCancel(self.data(), [self, generation] {
            if (self && self->m_recompileNoticeFor == generation)
                self->m_recompileNotice.reset();
        });
    }

    bool ready = false;
    try {
        if (engines) {
            co_await engines->unloadEngines(model.engine);
            if (!run.isCancelled())
                ready = co_await engines->prepare(model, allowsFullCompute);
        }
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Voice model warm-up failed: ") + model.id, error);
    }

    if (self) {
        if (showsRecompileNotice)
            self->endRecompiling(generation);
        // A warm-up that did not make its model ready is not resident: the next prepare retries.
        const bool current = self->m_modelWarmup.isCurrent(run);
        if (!ready && !run.isCancelled() && current && self->m_residentVoiceModelID == model.id)
            self->m_residentVoiceModelID.reset();
    }
}

void ModelManager::endRecompiling(quint64 generation)
{
    if (m_recompileNoticeFor == generation)
        m_recompileNotice.reset();
    // Only the warm-up that raised the flag lowers it, so an old warm-up ending late does not
    // clear the notice of a newer one.
    if (m_isModelRecompiling && m_recompileAnnouncedBy == generation) {
        setIsModelRecompiling(false);
        post(DarwinNotification::modelRecompiled);
    }
}

QCoro::Task<void> ModelManager::releaseResidentVoiceModel()
{
    QPointer<ModelManager> self(this);
    if (m_modelWarmup.isSet()) {
        m_modelWarmup.cancel();
        co_await m_modelWarmup.wait();
        if (!self)
            co_return;
    }
    m_residentVoiceModelID.reset();
    if (m_deps.engines)
        co_await m_deps.engines->unloadEngines(std::nullopt);
}

} // namespace sonavra
