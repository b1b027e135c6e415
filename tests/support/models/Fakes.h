#pragma once

#include "foundation/Net.h"
#include "support/ManualClock.h"
#include "models/ModelServices.h"
#include "models/VoiceModelStore.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotimer.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace sonavra::test {

// Language-model lists the test sets; records saves and deletions.
class FakeSources : public LanguageModelSources
{
public:
    QCoro::Task<QList<Model>> loadCustomModels() override { co_return QList<Model>(custom); }
    QCoro::Task<QList<Model>> organizationModels() override { co_return QList<Model>(organization); }
    QCoro::Task<QList<Model>> fetchCloudLanguageModels() override { co_return QList<Model>(remote); }
    // Held, as by a keyring that does not answer, for as long as `holdKeys` is set.
    QCoro::Task<CustomModelKeys> readCustomModelKeys() override
    {
        while (holdKeys || holdPass)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return CustomModelKeys(keys);
    }
    // One key asked for again: held as the whole read is, then answered from `keys`.
    QCoro::Task<CustomModelKeys> readCustomModelKey(QString id) override
    {
        ++keyReads;
        while (holdKeys)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        CustomModelKeys one;
        if (keys.keys.contains(id))
            one.keys.insert(id, keys.keys.value(id));
        if (keys.unreadable.contains(id))
            one.unreadable.insert(id);
        co_return one;
    }
    bool holdKeys = false;
    bool holdPass = false; // the start's whole read only, as behind a queue of other reads
    int keyReads = 0;
    CustomModelKeys keys;
    bool saveModelConfiguration(const ModelConfiguration &configuration) override
    {
        while (holdSaves) // a keyring that does not answer yet
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        saved.append(configuration);
        return savesSucceed;
    }
    std::atomic<bool> holdSaves = false;
    bool savesSucceed = true;
    void deleteModelConfiguration(const QString &id) override
    {
        QMutexLocker lock(&mutex);
        deleted.append(id);
    }
    QStringList deletedIDs() const
    {
        QMutexLocker lock(&mutex);
        return deleted;
    }
    mutable QMutex mutex;

    QList<Model> custom, organization, remote;
    QList<ModelConfiguration> saved;
    QStringList deleted;
};

// A store whose downloads the test drives step by step.
class FakeStore : public QObject, public VoiceModelStore
{
    Q_OBJECT
public:
    struct Call
    {
        QString id;
        bool archive = false;
        Progress progress;
        CancelToken cancel;
        bool done = false;
        std::exception_ptr error;
        bool finished = false; // the download coroutine has returned or thrown
    };

    ~FakeStore() override { *m_alive = false; }
    QCoro::Task<void> downloadModelFile(Model model, Progress progress, CancelToken cancel) override;
    QCoro::Task<void> downloadModelArchive(Model model, Progress progress, CancelToken cancel) override;
    QCoro::Task<QStringList> installedModelIDs() override { co_return QStringList(installed); }
    void deleteModel(const Model &model) override;

    // Ends call i normally, or with the error.
    void finish(int i, std::exception_ptr error = {});
    void report(int i, double fraction) { calls[i]->progress(fraction); }

    QList<std::shared_ptr<Call>> calls;
    QStringList installed;
    QStringList deletedIDs;
    bool honourCancel = true; // a cancelled token ends the download at once
    std::function<void(const Model &)> onDelete;

signals:
    void changed();

private:
    QCoro::Task<void> run(Model model, bool archive, Progress progress, CancelToken cancel);
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // pending downloads end with the fake
};

// Engines whose prepare and prewarm the test completes by hand.
class FakeEngines : public QObject, public VoiceEngines
{
    Q_OBJECT
public:
    ~FakeEngines() override { *m_alive = false; }
    QCoro::Task<void> unloadEngines(std::optional<EngineType> except) override;
    QCoro::Task<bool> prepare(Model model, bool allowsFullCompute) override;
    QCoro::Task<void> prewarmVoiceModel(Model model) override;

    // Completes the oldest open prepare with the answer.
    void finishPrepare(bool ready = true);
    int openPrepares() const { return m_open; }

    QStringList log; // "unload:<kind|all>", "prepare:<id>", "prepared:<id>", "prewarm:<id>"
    bool prepareAtOnce = false;
    std::function<void(const Model &)> onPrewarm; // may throw

signals:
    void released();

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // open prepares end with the fake
    int m_open = 0;
    int m_released = 0;
    int m_issued = 0;
    QList<bool> m_answers;
};

class FakeVocabulary : public VocabularyBundle
{
public:
    QCoro::Task<void> removeBundle() override
    {
        ++removals;
        co_return;
    }
    int removals = 0;
};

Net::NetError netError(Net::NetError::Kind kind);

// Runs the task to its end on the event loop and returns what it threw, if anything
// (QCoro::waitFor never returns from a task that throws).
std::exception_ptr runToEnd(QCoro::Task<void> task, int timeoutMs = 30000);

} // namespace sonavra::test
