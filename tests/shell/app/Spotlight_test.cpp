/*
 * Follows recordings from the repository into the search index and back out as entities.
 * SearchableIndex is tested alone first; then the fixture stores recordings in a temporary
 * database, and RecordingEntity's query and open actions and RecordingSpotlightService work on
 * them. The tests read the index through fresh SearchableIndex objects on the same folder, so they
 * see what reached the file. The observing service needs the event loop to run, and it has to be
 * cancelled before its task is awaited.
 */
#include "history/RecordingRepository.h"
#include "platform/spotlight/SearchableIndex.h"
#include "shell/app/RecordingEntity.h"
#include "shell/app/RecordingSpotlightService.h"
#include "shell/stores/RouteManager.h"
#include "shell/stores/Route.h"

#include "support/history/RecordingFixtures.h"
#include "support/Await.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::platform::SearchableIndex;
using sonavra::platform::SearchableItem;
using sonavra::test::makeRecording;
using sonavra::test::utc;

namespace {

const QString kType = QString::fromLatin1(RecordingEntity::kType);
const QString kName = QString::fromLatin1(RecordingEntity::kIndexName);

// The repository is built on *manager, so manager is created first and, being declared first,
// destroyed last of the two. dirs outlives both because their files lie in it.
class SpotlightFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<DatabaseManager>(dirs.path() + "/db.sqlite");
        QDir().mkpath(dirs.path() + "/recordings");
        repository = std::make_unique<RecordingRepository>(*manager, dirs.path() + "/recordings");
    }

    QString indexFolder() const { return dirs.path() + "/spotlight"; }
    // Opens the index anew on each call, so the result never comes from the state of an object
    // used earlier.
    QList<SearchableItem> indexed() const { return SearchableIndex(kName, indexFolder()).items(kType); }

    // Saves a recording dated on the given day of March 2026 and returns its metadata, so a test
    // can compare ids or save a changed copy.
    RecordingMetadata stored(int n, const QString &text, int day = 1)
    {
        RecordingMetadata m = makeRecording(n, utc(2026, 3, day), text);
        repository->save(m);
        return m;
    }

    // Serves events until the index holds the wanted number of items.
    bool waitForCount(int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (indexed().size() == count)
                return true;
        }
        return false;
    }

    sonavra::test::IsolatedDirs dirs;
    std::unique_ptr<DatabaseManager> manager;
    std::unique_ptr<RecordingRepository> repository;
};

} // namespace

TEST(SearchableIndexTest, SearchesWordPrefixesAndKeepsQuerySyntaxOut)
{
    sonavra::test::IsolatedDirs dirs;
    SearchableIndex index("com.example.items", dirs.path());
    // C also contains "budget" but has another type, so finding it in a search for "T" would show
    // that the type is ignored.
    index.indexItems({{"A", "T", "Meeting about the budget", utc(2026, 1, 1), 0},
                      {"B", "T", "Crème brûlée recipe", utc(2026, 1, 2), 0},
                      {"C", "Other", "budget elsewhere", utc(2026, 1, 3), 0}},
                     0);
    struct Case
    {
        const char *text;
        QStringList ids;
    };
    // "budg" matches as a word prefix, "creme" matches "Crème", and "meeting budget" needs both
    // words. The quoted text with OR finds nothing although A contains budget, so OR does not act
    // as an operator. Blank text and the unclosed NEAR( give an empty result instead of an error.
    const Case cases[] = {
        {"budg", {"A"}}, {"creme", {"B"}}, {"meeting budget", {"A"}}, {"\"budget\" OR content:*", {}},
        {"  ", {}},      {"NEAR(", {}},
    };
    for (const Case &c : cases) {
        QStringList found;
        for (const SearchableItem &item : index.search(QString::fromUtf8(c.text), "T"))
            found << item.identifier;
        EXPECT_EQ(found, c.ids) << c.text;
    }
    // Re-indexing replaces, never duplicates.
    index.indexItems({{"A", "T", "changed", utc(2026, 1, 1), 0}}, 0);
    // A and B remain, which makes 2; a duplicate of A would make 3.
    EXPECT_EQ(index.items("T").size(), 2);
    EXPECT_EQ(index.item("A", "T")->contentDescription, "changed");
    EXPECT_EQ(index.item("A", "T")->contentCreationDate, utc(2026, 1, 1));
    index.deleteItems({"A"}, "T");
    EXPECT_FALSE(index.item("A", "T"));
    EXPECT_TRUE(index.item("C", "Other"));
    index.deleteAllItems("T");
    EXPECT_TRUE(index.items("T").isEmpty());
    EXPECT_EQ(index.items("Other").size(), 1);
}

TEST(SearchableIndexTest, RejectsNamesThatLeaveTheFolder)
{
    sonavra::test::IsolatedDirs dirs;
    // The name becomes part of the index's file name, so separators and parent steps could place
    // the file elsewhere. The constructor throws, and an empty name is refused as well.
    for (const char *name : {"../x", "a/b", "", "..", ".hidden/../../x"})
        EXPECT_THROW(SearchableIndex(QString::fromUtf8(name), dirs.path()), platform::SpotlightError) << name;
}

TEST(RecordingEntityTest, MapsTheFinalTextAndFallsBackToTheTypeName)
{
    RecordingMetadata m = makeRecording(1, utc(2026, 3, 1), "raw words");
    // With both texts present the processed one wins over "raw words", in the transcript and in
    // the title.
    m.llmResult = QStringLiteral("Processed words");
    const RecordingEntity entity = RecordingEntity::from(m);
    EXPECT_EQ(entity.id, m.id);
    EXPECT_EQ(entity.transcript, "Processed words");
    EXPECT_EQ(entity.title(), "Processed words");
    EXPECT_EQ(entity.date, m.datetime);
    const RecordingEntity empty{m.id, QString(), m.datetime};
    EXPECT_EQ(empty.title(), "Recording");
    EXPECT_FALSE(entity.subtitle().isEmpty());
}

TEST_F(SpotlightFixture, QueryKeepsOrderAndDuplicatesAndSkipsUnknown)
{
    const RecordingMetadata a = stored(1, "alpha");
    const RecordingMetadata b = stored(2, "beta", 2);
    RecordingEntity::Query query{repository.get(), indexFolder()};
    // Four ids are asked for: b, an unknown one, a, b. The unknown one is dropped without a gap,
    // which leaves three results in the order of the request, not by date.
    const QList<RecordingEntity> found = query.entities({b.id, QUuid::createUuid(), a.id, b.id});
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].id, b.id);
    EXPECT_EQ(found[1].id, a.id);
    EXPECT_EQ(found[2].id, b.id);
}

TEST_F(SpotlightFixture, SuggestionsAreTheNewestHundred)
{
    // The day stays between 1 and 28, so it is valid in March: n = 27 gives 28 and n = 28 starts
    // again at 1.
    for (int n = 0; n < 103; ++n)
        stored(n, "take", 1 + n % 28);
    RecordingEntity::Query query{repository.get(), indexFolder()};
    EXPECT_EQ(query.suggestedEntities().size(), 100);
}

TEST_F(SpotlightFixture, ReindexRequestsAddWithoutDeleting)
{
    const RecordingMetadata a = stored(1, "alpha");
    const RecordingMetadata b = stored(2, "beta", 2);
    // This item has no recording behind it, so it would disappear if reindexing cleared the index
    // first.
    SearchableIndex(kName, indexFolder()).indexItems({{"ORPHAN", kType, "left over", utc(2025, 1, 1), 0}}, 0);
    RecordingEntity::Query query{repository.get(), indexFolder()};
    query.reindexEntities({a.id, QUuid::createUuid()});
    // The orphan and a make 2; the unknown id adds nothing. Reindexing everything then adds b and
    // replaces a, which makes 3.
    EXPECT_EQ(indexed().size(), 2);
    query.reindexAllEntities();
    EXPECT_EQ(indexed().size(), 3);
    EXPECT_EQ(SearchableIndex(kName, indexFolder()).search("beta", kType).size(), 1);
}

TEST_F(SpotlightFixture, OpenNavigatesOrFailsWithTheFileError)
{
    const RecordingMetadata a = stored(1, "alpha");
    RouteManager routes;
    RecordingEntity::Open open{RecordingEntity::from(a), &routes, repository.get()};
    open.perform();
    ASSERT_EQ(routes.depth(), 1);
    EXPECT_EQ(routes.path().at(0).kind, Route::Case::recording);
    EXPECT_EQ(routes.path().at(0).recordingPayload->id(), a.id);

    // The open action still holds its entity, so the second perform can fail only by looking the
    // recording up in the repository again.
    repository->deleteRecording(a);
    try {
        open.perform();
        FAIL() << "no error";
    } catch (const RecordingNotFoundError &error) {
        EXPECT_EQ(error.code(), 4);
    }
    // The failed call has left the route as it was: still the one entry from the first perform.
    EXPECT_EQ(routes.depth(), 1);
}

TEST_F(SpotlightFixture, ObserveWipesThenFollowsTheTable)
{
    const RecordingMetadata a = stored(1, "alpha");
    const RecordingMetadata b = stored(2, "beta", 2);
    SearchableIndex(kName, indexFolder()).indexItems({{"STALE", kType, "old", utc(2025, 1, 1), 0}}, 0);

    CancelToken cancel;
    RecordingSpotlightService::Options options{repository.get(), indexFolder(), cancel, true};
    QCoro::Task<void> sync = RecordingSpotlightService::observe(options);
    // The index starts with STALE alone. A count of 2 could also be STALE plus one recording, so
    // the next check makes sure that STALE is gone.
    ASSERT_TRUE(waitForCount(2));
    EXPECT_FALSE(SearchableIndex(kName, indexFolder()).item("STALE", kType));

    // A change that is not indexed (the speakers) still re-sends exactly that recording; mark
    // the index entry so a re-send is visible.
    SearchableIndex(kName, indexFolder())
        .indexItems({{RecordingEntity::from(b).searchableItem().identifier, kType, "marker", b.datetime, 0}}, 0);
    RecordingMetadata changed = b;
    changed.speakers = QList<RecordingSpeaker>{};
    repository->save(changed);
    // Saving only notifies the service, so events are served until the marker is overwritten. The
    // item is dereferenced without a check: b's entry has to be replaced in place and never be
    // absent in between. If time runs out, the comparison below fails with "marker".
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000
           && SearchableIndex(kName, indexFolder())
                      .item(RecordingEntity::from(b).searchableItem().identifier, kType)
                      ->contentDescription
                  == "marker")
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(SearchableIndex(kName, indexFolder())
                  .item(RecordingEntity::from(b).searchableItem().identifier, kType)
                  ->contentDescription,
              "beta");

    repository->deleteRecording(a);
    ASSERT_TRUE(waitForCount(1));
    EXPECT_EQ(indexed().at(0).identifier, RecordingEntity::from(b).searchableItem().identifier);

    // The service follows the table until it is cancelled, so awaiting it before this call would
    // not end.
    cancel.cancel();
    sonavra::test::await(std::move(sync));
}

TEST_F(SpotlightFixture, DisabledObserveLeavesTheIndexAlone)
{
    stored(1, "alpha");
    SearchableIndex(kName, indexFolder()).indexItems({{"STALE", kType, "old", utc(2025, 1, 1), 0}}, 0);
    RecordingSpotlightService::Options options{repository.get(), indexFolder(), {}, false};
    // With the last option false the task finishes by itself; no cancel is needed before the
    // await.
    sonavra::test::await(RecordingSpotlightService::observe(options));
    EXPECT_EQ(indexed().size(), 1);
}
