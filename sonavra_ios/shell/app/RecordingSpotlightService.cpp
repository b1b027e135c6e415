/*
 * Mirrors the recording table into the named search index. observe() settles the repository and
 * folder, then awaits syncLoop, which clears the index entries of this type and feeds the
 * observation's signals into a channel. Each list taken from the channel is compared with the
 * previous one, kept in a Memory, and only the removals and the new or changed items are sent on.
 * An exception from the loop ends the sync and is logged.
 */
#include "shell/app/RecordingSpotlightService.h"

#include "foundation/AppEnvironment.h"
#include "foundation/async/Channel.h"
#include "foundation/Log.h"
#include "history/RecordingRepository.h"
#include "shell/app/RecordingEntity.h"

#include <QHash>
#include <QObject>

#include <limits>
#include <memory>
#include <stdexcept>

namespace sonavra {

namespace {

class ObservationFailed : public std::runtime_error
{
public:
    explicit ObservationFailed(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct Memory
{
    QList<QUuid> order;
    QHash<QUuid, RecordingMetadata> byId;
};

QCoro::Task<void> syncLoop(const RecordingRepository &repository, const QString &folder, CancelToken cancel)
{
    const QString type = QString::fromLatin1(RecordingEntity::kType);
    const QString name = QString::fromLatin1(RecordingEntity::kIndexName);
    // The comparison below starts from an empty Memory, so entries of recordings deleted since an
    // earlier run would never count as removed. Clearing first gets rid of them.
    platform::SearchableIndex(name, folder).deleteAllItems(type);

    Channel<QList<RecordingMetadata>> lists;
    QObject context;
    // The list must be unlimited: with a limit, a recording pushed past the end would look deleted
    // and lose its entry.
    std::unique_ptr<RecordingsObservation> observation = repository.observeRecordings(std::numeric_limits<int>::max());
    QObject::connect(observation.get(), &RecordingsObservation::recordingsChanged, &context,
                     [lists](const QList<RecordingMetadata> &recordings) { lists.yield(recordings); });
    QObject::connect(observation.get(), &RecordingsObservation::failed, &context, [lists](const QString &message) {
        lists.fail(std::make_exception_ptr(ObservationFailed(message)));
    });
    cancel.onCancel(&context, [lists] { lists.stop(); });
    // Covers a token that was cancelled before the loop had anything to wait for.
    if (cancel.isCancelled())
        co_return;

    Memory memory;
    while (const std::optional<QList<RecordingMetadata>> recordings = co_await lists.next()) {
        Memory next;
        for (const RecordingMetadata &metadata : *recordings) {
            if (!next.byId.contains(metadata.id))
                next.order << metadata.id;
            // If an id comes twice, it stands once in order and the later row wins in byId.
            next.byId.insert(metadata.id, metadata);
        }
        QStringList removed;
        for (const QUuid &id : memory.order) {
            // Only the identifier is used for a deletion, so the transcript and date can stay
            // empty.
            if (!next.byId.contains(id))
                removed << RecordingEntity{id, {}, {}}.searchableItem().identifier;
        }
        QList<platform::SearchableItem> changed;
        for (const RecordingMetadata &metadata : *recordings) {
            const auto old = memory.byId.constFind(metadata.id);
            // On the first list nothing is remembered, so every recording counts as changed and is
            // indexed.
            if (old == memory.byId.constEnd() || !(*old == metadata))
                changed << RecordingEntity::from(metadata).searchableItem();
        }
        platform::SearchableIndex index(name, folder);
        if (!removed.isEmpty())
            index.deleteItems(removed, type);
        if (!changed.isEmpty())
            index.indexItems(changed, 0);
        memory = std::move(next);
    }
}

} // namespace

QCoro::Task<void> RecordingSpotlightService::observe()
{
    Options options;
    options.enabled = !AppEnvironment::isRunningTests();
    co_await observe(std::move(options));
}

QCoro::Task<void> RecordingSpotlightService::observe(Options options)
{
    if (!options.enabled)
        co_return;
    // Lives in the coroutine's frame, so an own repository outlasts the whole sync.
    std::unique_ptr<RecordingRepository> owned;
    const RecordingRepository *repository = options.repository;
    if (!repository) {
        owned = std::make_unique<RecordingRepository>();
        repository = owned.get();
    }
    const QString folder = options.indexFolder.isEmpty() ? RecordingEntity::indexFolder() : options.indexFolder;
    try {
        co_await syncLoop(*repository, folder, options.cancel);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to synchronize recording Spotlight index"), error);
    }
}

} // namespace sonavra
