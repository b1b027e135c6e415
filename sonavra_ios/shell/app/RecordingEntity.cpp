/*
 * Presents stored recordings as entities that can be listed, indexed for search and opened.
 * Metadata from the repository becomes a RecordingEntity, which converts to a searchable item and
 * back. Query looks entities up and writes them to the index; Open fetches the recording again by
 * id and navigates to it. Both work on a repository they were given or, without one, on a fresh
 * one that lives for the single call.
 */
#include "shell/app/RecordingEntity.h"

#include "foundation/Disk.h"
#include "shell/stores/Route.h"
#include "history/RecordingRepository.h"
#include "shell/stores/RouteManager.h"

#include <QLocale>

#include <limits>
#include <memory>

namespace sonavra {

namespace {

// The given repository, or a fresh one over the shared database.
struct RepositoryRef
{
    // Must stay declared before repository: members are initialised in declaration order, and
    // repository reads owned.get(). When a repository is given, owned stays null and the caller
    // keeps ownership.
    std::unique_ptr<RecordingRepository> owned;
    const RecordingRepository *repository;

    explicit RepositoryRef(const RecordingRepository *given)
        : owned(given ? nullptr : std::make_unique<RecordingRepository>()), repository(given ? given : owned.get())
    {}
    const RecordingRepository *operator->() const { return repository; }
};

void indexEntities(const QString &folder, const QList<RecordingEntity> &entities)
{
    // With nothing to add, the index is not opened at all.
    if (entities.isEmpty())
        return;
    QList<platform::SearchableItem> items;
    for (const RecordingEntity &entity : entities)
        items << entity.searchableItem();
    platform::SearchableIndex(QString::fromLatin1(RecordingEntity::kIndexName), folder).indexItems(items, 0);
}

} // namespace

RecordingEntity RecordingEntity::from(const RecordingMetadata &metadata)
{
    return RecordingEntity{metadata.id, metadata.finalText(), metadata.datetime};
}

QString RecordingEntity::title() const
{
    // An empty transcript would leave a blank title, so the type's name stands in.
    return transcript.isEmpty() ? typeDisplayName() : transcript;
}

QString RecordingEntity::subtitle() const
{
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    // The order of the date is fixed and the locale supplies the month name; the time follows the
    // locale's short format entirely.
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ")
           + locale.toString(local.time(), QLocale::ShortFormat);
}

platform::SearchableItem RecordingEntity::searchableItem() const
{
    // The identifier is the UUID in upper case without braces. QUuid::fromString() accepts that
    // form in either case, so fromSearchableItem() gets the same id back.
    return platform::SearchableItem{id.toString(QUuid::WithoutBraces).toUpper(), QString::fromLatin1(kType), transcript,
                                    date.toUTC(), 0};
}

RecordingEntity RecordingEntity::fromSearchableItem(const platform::SearchableItem &item)
{
    return RecordingEntity{QUuid::fromString(item.identifier), item.contentDescription, item.contentCreationDate};
}

QString RecordingEntity::indexFolder()
{
    const std::optional<QString> container = Disk::container();
    // Falls back to the app's data directory when there is no container.
    return (container ? *container : Disk::appDataDir()) + QStringLiteral("/spotlight");
}

QList<RecordingEntity> RecordingEntity::Query::entities(const QList<QUuid> &ids) const
{
    const RepositoryRef repo(repository);
    QList<RecordingEntity> found;
    // Results follow the order of the ids. An id without a recording is skipped, so the list can
    // be shorter than the request: three ids with one unknown give two entities.
    for (const QUuid &id : ids) {
        if (const std::optional<RecordingMetadata> metadata = repo->fetchRecording(id))
            found << RecordingEntity::from(*metadata);
    }
    return found;
}

QList<RecordingEntity> RecordingEntity::Query::suggestedEntities() const
{
    const RepositoryRef repo(repository);
    QList<RecordingEntity> found;
    for (const RecordingMetadata &metadata : repo->fetchRecent(kSuggestedLimit))
        found << RecordingEntity::from(metadata);
    return found;
}

void RecordingEntity::Query::reindexEntities(const QList<QUuid> &ids) const
{
    // Inside Query, indexFolder is the member, where empty means the default; the static function
    // of that name therefore needs its class qualifier.
    indexEntities(indexFolder.isEmpty() ? RecordingEntity::indexFolder() : indexFolder, entities(ids));
}

void RecordingEntity::Query::reindexAllEntities() const
{
    const RepositoryRef repo(repository);
    QList<RecordingEntity> all;
    // The largest int serves as "no limit", so the recent-recordings query returns them all.
    for (const RecordingMetadata &metadata : repo->fetchRecent(std::numeric_limits<int>::max()))
        all << RecordingEntity::from(metadata);
    indexEntities(indexFolder.isEmpty() ? RecordingEntity::indexFolder() : indexFolder, all);
}

void RecordingEntity::Open::perform() const
{
    const RepositoryRef repo(repository);
    const std::optional<RecordingMetadata> metadata = repo->fetchRecording(target.id);
    // Thrown before any navigation, so a recording deleted since it was listed leaves the current
    // route alone.
    if (!metadata)
        throw RecordingNotFoundError(target.id);
    const Recording recording = Recording::inFolder(repo->recordingsPath(), *metadata);
    // Without a route manager the call only confirms that the recording exists.
    if (routeManager)
        routeManager->navigate(Route::of(Route::Case::recording, std::nullopt, std::nullopt, std::nullopt, recording));
}

} // namespace sonavra
