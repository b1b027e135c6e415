#pragma once

#include "foundation/Cancellation.h"
#include "foundation/async/Clock.h"
#include "models/Model.h"
#include "models/ModelServices.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

class QSettings;

namespace sonavra {

// Prepares the compiled forms of the installed on-device models once per engine build: after an
// update of whisper.cpp/ggml or a move to a CPU with other features, every installed sdk and
// cohere model is loaded once while the app is idle, and the build is recorded.
class VoiceModelCacheService : public QObject
{
    Q_OBJECT

public:
    // Key of the app-group defaults that records the build of the last complete preparation.
    static constexpr const char *markerKey = "voiceModelCacheOSBuild";
    // How long the app must stay idle after scheduling before the job runs.
    static constexpr std::chrono::milliseconds idleDelay{60000}; // ms

    struct Options
    {
        QSettings *appGroupDefaults = nullptr; // the app-group suite when none
        VoiceEngines *engines = nullptr;       // required
        // Whether the recorder is idle (ready or complete); a dictation has priority.
        std::function<bool()> canRun;
        // The engines' build with the CPU features it was made for (speechsdk::engineBuildVersion
        // in the program); required, since a change of it is what makes preparation due.
        std::function<QString()> buildVersion;
        std::function<bool()> isRunningTests; // AppEnvironment::isRunningTests when empty
        Clock *clock = nullptr;               // the system clock when none
    };

    explicit VoiceModelCacheService(Options options, QObject *parent = nullptr);
    ~VoiceModelCacheService() override;

    // The identifier of the idle job: the host bundle identifier and ".voicemodelcache".
    static QString taskIdentifier();

    // Installed sdk and cohere models of the built-in catalogue, in catalogue order.
    static QList<Model> candidates();
    bool isCachePrepared() const;
    // Arms the idle job when preparation is due; does nothing while one is armed or running.
    void scheduleCachePreparation();
    bool isScheduled() const { return m_timer != nullptr; }
    // The job's body. Cancelling the token (or a busy recorder) stops it before the next model.
    QCoro::Task<void> run(CancelToken cancel = {});
    // Stops a running job, as the system would at its expiry.
    void cancelRun();

signals:
    void runFinished();

private:
    QString buildVersion() const;
    Clock &clock() const;

    Options m_options;
    std::unique_ptr<Clock::Timer> m_timer;
    std::optional<CancelToken> m_running;
};

} // namespace sonavra
