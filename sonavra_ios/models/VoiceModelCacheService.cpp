/*
 * Warms up the downloaded voice models once per build version, after an idle delay.
 * scheduleCachePreparation() arms a timer, the timer starts run(), and run() stores the build
 * version as a marker when all candidates are done. m_timer and m_running together keep a second
 * preparation from being scheduled. The object may be destroyed while run() is suspended, so the
 * coroutine checks a QPointer before it touches members again.
 */
#include "models/VoiceModelCacheService.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "foundation/Cancellation.h"
#include "foundation/async/Detach.h"
#include "models/VoiceModelStorageService.h"

#include <QPointer>
#include <QSettings>

namespace sonavra {

VoiceModelCacheService::VoiceModelCacheService(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    if (!m_options.appGroupDefaults)
        m_options.appGroupDefaults = &UserDefaults::appGroup();
}

VoiceModelCacheService::~VoiceModelCacheService()
{
    // Only signals the token; a suspended run() finds its QPointer null later and leaves.
    cancelRun();
}

QString VoiceModelCacheService::taskIdentifier()
{
    return AppEnvironment::hostBundleIdentifier() + QStringLiteral(".voicemodelcache");
}

QString VoiceModelCacheService::buildVersion() const
{
    return m_options.buildVersion ? m_options.buildVersion() : QString();
}

Clock &VoiceModelCacheService::clock() const
{
    return m_options.clock ? *m_options.clock : Clock::system();
}

QList<Model> VoiceModelCacheService::candidates()
{
    QList<Model> list;
    for (const Model &model : Model::localVoiceModels())
        if ((model.engine == EngineType::sdk || model.engine == EngineType::cohere)
            && VoiceModelStorageService::isModelDownloaded(model))
            list.append(model);
    return list;
}

bool VoiceModelCacheService::isCachePrepared() const
{
    const QVariant marker = m_options.appGroupDefaults->value(QLatin1String(markerKey));
    // Without the validity test, a missing marker would read as an empty string and match when no
    // build version is supplied.
    return marker.isValid() && marker.toString() == buildVersion();
}

void VoiceModelCacheService::scheduleCachePreparation()
{
    const bool testRun = m_options.isRunningTests ? m_options.isRunningTests() : AppEnvironment::isRunningTests();
    // Covers a pending timer and an active run, so repeated calls are harmless. The candidates
    // come last because they query the storage for each matching model.
    if (testRun || m_timer || m_running || isCachePrepared() || candidates().isEmpty())
        return;
    QPointer<VoiceModelCacheService> self(this);
    m_timer = clock().schedule(idleDelay, [self] {
        if (!self)
            return;
        // Run from the event loop, not from inside the timer that is being released.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (!self)
                    return;
                // Frees the slot; while m_timer is set, scheduleCachePreparation() returns early.
                self->m_timer.reset();
                detach(self->run(), QStringLiteral("voice model cache preparation"));
            },
            Qt::QueuedConnection);
    });
}

void VoiceModelCacheService::cancelRun()
{
    if (m_running)
        m_running->cancel();
}

QCoro::Task<void> VoiceModelCacheService::run(CancelToken cancel)
{
    QPointer<VoiceModelCacheService> self(this);
    if (m_running)
        co_return;
    // Set before the first suspension, so a second call returns above, and cancelRun() can reach
    // this run's token.
    m_running = cancel;
    const QString version = buildVersion();
    try {
        const auto checkCancelled = [&] {
            if (cancel.isCancelled())
                throw CancelledError();
        };
        if (!isCachePrepared()) {
            for (const Model &model : candidates()) {
                checkCancelled();
                // Thrown as a cancellation, so the run ends without a failure in the log.
                if (m_options.canRun && !m_options.canRun())
                    throw CancelledError(); // a dictation has priority
                co_await m_options.engines->prewarmVoiceModel(model);
                if (!self)
                    co_return;
            }
            checkCancelled();
            // Written only after the last model, so an interrupted run leaves no marker and the
            // next one starts over with all candidates.
            m_options.appGroupDefaults->setValue(QLatin1String(markerKey), version);
            m_options.appGroupDefaults->sync();
        }
    } catch (const CancelledError &) {
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Model cache preparation: failed"), error);
    }
    // Needed besides the check in the loop: the awaited call may end in an exception after the
    // object is gone.
    if (!self)
        co_return;
    // Must precede the scheduling, which refuses while a run is active. After success the marker
    // stops it; after a failure or cancellation it can arm another attempt.
    m_running.reset();
    scheduleCachePreparation();
    emit runFinished();
}

} // namespace sonavra
