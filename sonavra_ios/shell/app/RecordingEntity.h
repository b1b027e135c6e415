#pragma once

#include "foundation/Error.h"
#include "foundation/records/Recording.h"
#include "platform/spotlight/SearchableIndex.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace sonavra {

class RecordingRepository;
class RouteManager;

// A stored recording as Shortcuts and system search see it.
struct RecordingEntity
{
    QUuid id;
    QString transcript; // the recording's final text
    QDateTime date;     // UTC

    bool operator==(const RecordingEntity &) const = default;

    static RecordingEntity from(const RecordingMetadata &metadata);

    static QString typeDisplayName() { return QStringLiteral("Recording"); }
    // The transcript, else "Recording".
    QString title() const;
    // The date in the abbreviated date style and the short time style, local time.
    QString subtitle() const;

    // The index entry: transcript as the description, date as the creation date.
    platform::SearchableItem searchableItem() const;
    static RecordingEntity fromSearchableItem(const platform::SearchableItem &item);

    // The entity type in the index.
    static constexpr const char *kType = "RecordingEntity";
    // The one named index of recordings.
    static constexpr const char *kIndexName = "com.sonavra.recordings";
    static constexpr int kSuggestedLimit = 100;
    // "<container>/spotlight", where the named indexes live.
    static QString indexFolder();

    struct Query;
    struct Open;
};

// Finds recordings by identifier or suggests the newest ones. Each operation reads through
// the given repository, or one of its own over the shared database.
struct RecordingEntity::Query
{
    const RecordingRepository *repository = nullptr; // none: a fresh one per call
    QString indexFolder;                             // empty: RecordingEntity::indexFolder()

    // In the given order, duplicates kept; identifiers without a row are skipped.
    QList<RecordingEntity> entities(const QList<QUuid> &ids) const;
    QList<RecordingEntity> suggestedEntities() const;
    QList<RecordingEntity> results() const { return suggestedEntities(); }

    void reindexEntities(const QList<QUuid> &ids) const;
    void reindexAllEntities() const;
};

// Opens a recording's detail screen on the running application's navigation stack.
struct RecordingEntity::Open
{
    RecordingEntity target;
    RouteManager *routeManager = nullptr;
    const RecordingRepository *repository = nullptr; // none: a fresh one

    static QString title() { return QStringLiteral("Open Recording"); }
    // Throws RecordingNotFoundError when the recording is gone; the stack is left alone.
    void perform() const;
};

// The no-such-file error of opening a recording that no longer exists.
class RecordingNotFoundError : public Error
{
public:
    explicit RecordingNotFoundError(const QUuid &id) : m_id(id) {}
    QString domain() const override { return QStringLiteral("NSCocoaErrorDomain"); }
    qint64 code() const override { return 4; } // fileNoSuchFile
    QString localizedDescription() const override { return QStringLiteral("The recording does not exist."); }
    QUuid id() const { return m_id; }

private:
    QUuid m_id;
};

} // namespace sonavra
