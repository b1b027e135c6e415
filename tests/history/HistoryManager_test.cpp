/*
 * Tests the history list over a real database and recording folders: paging, search, selection,
 * speaker names, expiry and recovery from database errors. Most tests store rows through the
 * repository, create a manager and wait for its observation to fill the first page. Later changes
 * arrive through background fetches and the event loop, so tests wait for a visible condition, or
 * call settle() when nothing should change. Clock, user settings and the organisation's retention
 * are supplied by the fixture, so ages and policies don't depend on the machine.
 */
#include "support/history/RecordingFixtures.h"
#include "support/history/RepositoryFixture.h"

#include "history/HistoryManager.h"
#include "support/Await.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace sonavra;
using sonavra::test::makeRecording;
using sonavra::test::utc;

namespace {

template <typename P>
bool spinUntil(P pred)
{
    return QTest::qWaitFor(pred, 30000);
}

// Reduces records to their folder names, in list order, so that one comparison checks both content
// and sorting.
QStringList folders(const QList<RecordingMetadata> &list)
{
    QStringList out;
    for (const auto &m : list)
        out << m.folderName;
    return out;
}

// The inherited manager member gives access to the database queue; the object under test is the
// local called history in each test.
class HistoryManagerTest : public test::RepositoryFixture
{
protected:
    void SetUp() override
    {
        // Days are formed in local time, so the zone is fixed before any date is handled.
        qputenv("TZ", "UTC");
        RepositoryFixture::SetUp();
        clock.setWallTime(now);
        env.clock = &clock;
        // Both functions read the fixture's members when they are called, so a test can change the
        // policy or the settings after env is set up.
        env.organizationRetention = [this] { return organizationRetention; };
        env.readDefault = [this](const QString &key) { return defaults.value(key); };
    }

    std::unique_ptr<HistoryManager> makeManager()
    {
        auto history = std::make_unique<HistoryManager>(*repository, env);
        // Waits until the first page is in, so that signal spies created afterwards don't count
        // the initial delivery. With an empty table the condition holds at once.
        EXPECT_TRUE(spinUntil([&] { return observedOnce(*history); }));
        return history;
    }
    // One round of waiting: finish the background fetches, deliver their results, then compare the
    // list with the table.
    bool observedOnce(HistoryManager &history)
    {
        manager->dbQueue().waitForBackgroundWork();
        QCoreApplication::processEvents();
        return history.paginatedResults().size() == expectedCount();
    }
    int expectedCount()
    {
        // The first page holds at most 100 rows, so 200 stored rows are expected to show as 100,
        // and 3 rows as 3.
        return int(std::min<qint64>(100, manager->dbQueue().read([](Database &db) {
            Statement s = db.prepare("SELECT count(*) FROM recording");
            s.step();
            return s.int64(0);
        })));
    }
    void saveMany(int count, const QDateTime &newest)
    {
        // The outer write gathers all saves in one transaction, so observers see a single commit
        // and not one per row. Row i is i minutes older than newest, which makes take-0 the first
        // in the list.
        manager->dbQueue().write([&](Database &) {
            for (int i = 0; i < count; ++i)
                repository->save(makeRecording(i, newest.addSecs(-60 * i)));
        });
    }
    RecordingMetadata storedTake(int n, const QDateTime &when, const QString &text = "hello world")
    {
        RecordingMetadata m = makeRecording(n, when, text);
        // The folder is created by hand so that tests can check on disk whether a deletion removed
        // it.
        QDir().mkpath(recordingsPath() + "/" + m.folderName);
        repository->storeTake(m);
        return m;
    }
    // For checks that nothing happened, where there is no condition to wait for. The second pass
    // over the events picks up what the first one may have posted.
    void settle(HistoryManager &history)
    {
        Q_UNUSED(history);
        manager->dbQueue().waitForBackgroundWork();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    HistoryManager::Environment env;
    // env keeps a pointer to this clock and functions that capture the fixture. The managers are
    // locals of the test bodies, so they are gone before these members are.
    test::ManualClock clock;
    const QDateTime now = utc(2026, 3, 10, 15);
    std::optional<double> organizationRetention;
    QVariantMap defaults;
};

TEST(HistoryGroups, DaysKeepTheirFirstPositionAndTitles)
{
    // This test doesn't use the fixture, so it has to fix the time zone itself.
    qputenv("TZ", "UTC");
    const QDate today(2026, 3, 10);
    // The days come as 10 March, 9 March, 10 March, 1 February. The third record joins the first
    // group instead of opening a new one, which leaves three groups in order of first appearance.
    QList<RecordingMetadata> list = {makeRecording(1, utc(2026, 3, 10, 9)), makeRecording(2, utc(2026, 3, 9, 20)),
                                     makeRecording(3, utc(2026, 3, 10, 8)), makeRecording(4, utc(2026, 2, 1, 8))};
    const QList<HistoryGroup> groups = groupByDay(list, today);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].key, "2026-03-10");
    EXPECT_EQ(groups[0].title, "Today");
    EXPECT_TRUE(groups[0].isToday);
    EXPECT_EQ(folders(groups[0].items), QStringList({"take-1", "take-3"}));
    EXPECT_EQ(groups[1].title, "Yesterday");
    EXPECT_FALSE(groups[1].isToday);
    EXPECT_EQ(groups[2].key, "2026-02-01");
    EXPECT_TRUE(groups[2].title.contains("2026"));
}

TEST_F(HistoryManagerTest, PagesGrowByAHundredAndAnyChangeResetsThem)
{
    // Exactly two full pages, the case in which a full last page can't tell whether more rows
    // follow.
    saveMany(200, now);
    auto history = makeManager();
    EXPECT_EQ(history->paginatedResults().size(), 100);
    EXPECT_TRUE(history->hasMoreToLoad());
    history->loadMore();
    EXPECT_EQ(history->paginatedResults().size(), 200);
    EXPECT_TRUE(history->hasMoreToLoad()); // a full page: one more, empty, fetch follows
    // Created after the second page, so it counts only signals of the third load. That load finds
    // no rows, clears hasMoreToLoad and leaves the list alone.
    QSignalSpy changed(history.get(), &HistoryManager::paginatedResultsChanged);
    history->loadMore();
    EXPECT_FALSE(history->hasMoreToLoad());
    EXPECT_EQ(changed.count(), 0);
    history->loadMore(); // nothing more to do
    EXPECT_EQ(history->paginatedResults().size(), 200);

    // Thirty seconds newer than all others, so it sorts first. The live update drops the list from
    // 200 back to one page of 100, and with 201 rows stored there is more to load again.
    repository->save(makeRecording(999, now.addSecs(30)));
    ASSERT_TRUE(spinUntil([&] { return history->paginatedResults().size() == 100; }));
    EXPECT_EQ(history->paginatedResults().first().folderName, "take-999");
    EXPECT_TRUE(history->hasMoreToLoad());
}

TEST_F(HistoryManagerTest, EqualObservedValuesNotifyNothing)
{
    const RecordingMetadata m = storedTake(1, now);
    auto history = makeManager();
    QSignalSpy pages(history.get(), &HistoryManager::paginatedResultsChanged);
    QSignalSpy groups(history.get(), &HistoryManager::historyGroupsChanged);
    repository->save(m); // the table changes, its content does not
    // The fetch triggered by the save must be over before the counts mean anything.
    settle(*history);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(groups.count(), 0);
    QSignalSpy text(history.get(), &HistoryManager::searchTextChanged);
    QSignalSpy selecting(history.get(), &HistoryManager::isSelectingChanged);
    // Setting a property to the value it already has must not emit either.
    history->setSearchText("");
    history->setIsSelecting(false);
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(selecting.count(), 0);
}

TEST_F(HistoryManagerTest, SearchTextDecidesWhatIsDisplayedAndDeletedHitsDisappear)
{
    storedTake(1, now.addSecs(-10), "hello world");
    const RecordingMetadata hit = storedTake(2, now.addSecs(-5), "hello again");
    storedTake(3, now, "something else");
    auto history = makeManager();
    history->setSearchText("   ");
    // The explicit refresh makes the results available at once; the checks after it don't wait.
    history->refreshSearchResults();
    EXPECT_TRUE(history->displayedResults().isEmpty()); // white space is a search, with no hits
    EXPECT_TRUE(history->historyGroups().isEmpty());
    history->setSearchText("hello");
    history->refreshSearchResults();
    EXPECT_EQ(folders(history->displayedResults()), QStringList({"take-2", "take-1"}));
    // The hit leaves the search results and the groups without a new search, and its folder goes
    // as well.
    history->deleteRecording(hit);
    EXPECT_EQ(folders(history->searchResults()), QStringList({"take-1"}));
    EXPECT_EQ(folders(history->historyGroups().first().items), QStringList({"take-1"}));
    EXPECT_FALSE(QFileInfo::exists(recordingsPath() + "/take-2"));
    history->setSearchText("");
    history->refreshSearchResults();
    // With the search cleared, the paged list is shown again. The deletion reaches it through the
    // observation, hence the wait.
    ASSERT_TRUE(spinUntil([&] { return history->paginatedResults().size() == 2; }));
    EXPECT_EQ(folders(history->displayedResults()), QStringList({"take-3", "take-1"}));
}

TEST_F(HistoryManagerTest, SelectionCopiesTrimmedTextsAndDeletesTogether)
{
    // The four takes cover the cases of copying: text with white space around it, a language-model
    // result that wins over the raw text, text that is only blanks, and one left out of the
    // selection.
    RecordingMetadata a = makeRecording(1, now.addSecs(-30), "  first text \n");
    RecordingMetadata b = makeRecording(2, now.addSecs(-20), "ignored raw");
    b.llmResult = "second text";
    RecordingMetadata c = makeRecording(3, now.addSecs(-10), "   ");
    RecordingMetadata d = makeRecording(4, now, "not selected");
    for (const auto &m : {a, b, c, d}) {
        QDir().mkpath(recordingsPath() + "/" + m.folderName);
        repository->storeTake(m);
    }
    auto history = makeManager();
    EXPECT_EQ(history->selectedTranscriptsText(), "");
    history->selectAll();
    EXPECT_EQ(history->selection().size(), 4);
    history->setSelection({a.id, b.id, c.id});
    // The order is that of the list, newest first, not that of the selection: b is ten seconds
    // newer than a. The blank take c adds neither text nor an empty paragraph.
    EXPECT_EQ(history->selectedTranscriptsText(), "second text\n\nfirst text");
    history->setIsSelecting(true);
    history->deleteSelections();
    // Checked without waiting: the deletion updates the list itself and doesn't rely on the
    // observation. It also ends the selection mode.
    EXPECT_EQ(folders(history->paginatedResults()), QStringList({"take-4"}));
    EXPECT_TRUE(history->selection().isEmpty());
    EXPECT_FALSE(history->isSelecting());
    EXPECT_EQ(repository->fetchRecent(10).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(recordingsPath() + "/take-1"));
    QSignalSpy cleared(history.get(), &HistoryManager::selectionChanged);
    history->clearSelection();
    EXPECT_EQ(cleared.count(), 1); // always notified
}

TEST_F(HistoryManagerTest, RenamingASpeakerRewritesRowAndMetaJson)
{
    RecordingMetadata m = makeRecording(1, now);
    m.speakers = QList<RecordingSpeaker>{{"Speaker 1", 1}, {"Speaker 2", 2}};
    QDir().mkpath(recordingsPath() + "/take-1");
    repository->storeTake(m);
    auto history = makeManager();

    // The 1 is the speaker's number, not a position in the list, and the new name is trimmed
    // before it is stored.
    history->renameSpeaker(m, 1, "  Ada \n");
    auto row = repository->fetchRecording(m.id);
    // Stops here if the row is missing, since the lines below dereference it.
    ASSERT_TRUE(row);
    EXPECT_EQ(*row->speakers, (QList<RecordingSpeaker>{{"Speaker 2", 2}, {"Ada", 1}})); // moved to the end
    EXPECT_EQ(RecordingMetadata::readMetaJson(recordingsPath() + "/take-1/meta.json"), *row);

    // A blank name removes the speaker. The current row is passed, because m still holds the old
    // names.
    history->renameSpeaker(*row, 2, " ");
    row = repository->fetchRecording(m.id);
    EXPECT_EQ(*row->speakers, (QList<RecordingSpeaker>{{"Ada", 1}}));
    history->renameSpeaker(*row, 1, "");
    row = repository->fetchRecording(m.id);
    EXPECT_FALSE(row->speakers.has_value()); // no empty list is stored
    EXPECT_EQ(RecordingMetadata::readMetaJson(recordingsPath() + "/take-1/meta.json"), *row);
    ASSERT_TRUE(spinUntil([&] { return !history->paginatedResults().first().speakers.has_value(); }));
}

TEST_F(HistoryManagerTest, RetentionKeepsTheShorterOfUserAndOrganisationChoices)
{
    // One combination of policies with its expected outcome. Both periods are in seconds, and an
    // organization without a value means that no policy is set.
    struct Case
    {
        const char *name;
        QVariant userSetting;
        std::optional<double> organization;
        QStringList remaining; // of takes 2 h, 2 days, 10 days and 40 days old
    };
    const QStringList all = {"take-1", "take-2", "take-3", "take-4"};
    // The periods are 86400 for one day, 604800 for seven and 2592000 for thirty. Zero, a negative
    // number and text that isn't a number set no limit, while a number held as text counts. With
    // 604800 from the user and 0 from the organisation, seven days apply: the takes of 2 hours and
    // 2 days stay, those of 10 and 40 days go.
    const QList<Case> cases = {
        {"nothing set", QVariant(), std::nullopt, all},
        {"forever", QVariant(0), std::nullopt, all},
        {"negative", QVariant(-86400), std::nullopt, all},
        {"not a number", QVariant("soon"), std::nullopt, all},
        {"one day", QVariant(86400), std::nullopt, {"take-1"}},
        {"one week", QVariant(QStringLiteral("604800")), std::nullopt, {"take-1", "take-2"}},
        {"organisation over forever", QVariant(0), 86400.0, {"take-1"}},
        {"organisation zero", QVariant(604800), 0.0, {"take-1", "take-2"}},
        {"user shorter than organisation", QVariant(86400), 2592000.0, {"take-1"}},
        {"organisation shorter than user", QVariant(2592000), 604800.0, {"take-1", "take-2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, so that each case starts from the same four takes.
        repository->deleteAllRecordings();
        storedTake(1, now.addSecs(-2 * 3600));
        storedTake(2, now.addDays(-2));
        storedTake(3, now.addDays(-10));
        storedTake(4, now.addDays(-40));
        defaults.clear();
        // An invalid QVariant stands for a setting that was never made. The key is then left out,
        // and the lookup in defaults returns an invalid value as well.
        if (c.userSetting.isValid())
            defaults.insert("recordingPreservationPeriod", c.userSetting);
        organizationRetention = c.organization;
        HistoryManager history(*repository, env);
        // The clean-up is a coroutine, so the rows may be checked only after it has finished.
        test::await(history.cleanupExpiredRecordings());
        QStringList remaining = folders(repository->fetchRecent(10));
        remaining.sort();
        EXPECT_EQ(remaining, c.remaining);
        // Checks both directions: folders of expired takes are gone and those of the remaining
        // takes are still there.
        for (const QString &name : all)
            EXPECT_EQ(QFileInfo::exists(recordingsPath() + "/" + name), c.remaining.contains(name))
                << name.toStdString();
    }
}

} // namespace

namespace {

TEST_F(HistoryManagerTest, TheCleanUpWaitsForASlowKeyringOffTheManagersThread)
{
    storedTake(1, now.addSecs(-2 * 3600));
    storedTake(2, now.addDays(-10));
    // A keyring that answers only when the test lets it.
    std::promise<void> asked;
    // asked reports that the question has been put, and answer holds the reply back. A promise can
    // be fulfilled only once, so a second question to the keyring would throw in set_value().
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    // Written on the thread that asks the keyring and read on the test's thread, hence atomic.
    std::atomic<bool> onManagersThread{false};
    const std::thread::id managersThread = std::this_thread::get_id();
    // Replaces the fixture's function and must be in place before makeManager() hands env over.
    env.organizationRetention = [&]() -> std::optional<double> {
        onManagersThread = std::this_thread::get_id() == managersThread;
        asked.set_value();
        answered.wait();
        return 86400.0;
    };
    auto history = makeManager();
    // The call comes back while the keyring is still asked: its thread is free meanwhile.
    QCoro::Task<void> cleanup = history->cleanupExpiredRecordings();
    // Had the keyring been asked on this thread, the call above would have blocked for good in
    // answered.wait(), because the answer is given only further down.
    asked.get_future().wait();
    EXPECT_FALSE(onManagersThread);
    EXPECT_EQ(repository->fetchRecent(10).size(), 2) << "nothing goes before the policy is known";
    // The answer is one day and the user has set nothing, so the take of 10 days expires and the
    // one of 2 hours stays.
    answer.set_value();
    test::await(std::move(cleanup));
    EXPECT_EQ(folders(repository->fetchRecent(10)), QStringList{"take-1"});
}

TEST_F(HistoryManagerTest, FailedObservationKeepsTheLastListAndStops)
{
    storedTake(1, now);
    auto history = makeManager();
    // The renamed column breaks the observation's query, and the insert makes sure that the table
    // changes and a fetch is triggered.
    manager->dbQueue().write([](Database &db) {
        db.execute("ALTER TABLE recording RENAME COLUMN folderName TO lost");
        db.execute(
            "INSERT INTO recording (id, lost, datetime, duration) VALUES (X'01', 'odd', '2026-03-10 15:00:01.000', 1)");
    });
    settle(*history); // the fetch fails: no folderName column
    EXPECT_EQ(folders(history->paginatedResults()), QStringList({"take-1"}));
    // Makes the table readable again, so that an observation still running would show the take
    // saved next.
    manager->dbQueue().write([](Database &db) {
        db.execute("ALTER TABLE recording RENAME COLUMN lost TO folderName");
        db.execute("DELETE FROM recording WHERE folderName = 'odd'");
    });
    repository->save(makeRecording(2, now.addSecs(10)));
    settle(*history);
    // Two rows are stored by now, yet the list still has one.
    EXPECT_EQ(history->paginatedResults().size(), 1); // no further live updates
}

} // namespace

namespace {

TEST(HistoryManagerUnavailable, SaysWhyAndRecoversOnceTheFolderIsUsable)
{
    // The database's folder cannot be made at start (a plain file holds its parent's name, as a
    // read-only or full data folder leaves it unopenable); once it can, the same manager shows
    // the history without a restart.
    test::IsolatedDirs dirs;
    const QString blocker = dirs.path() + "/later";
    QFile plain(blocker);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = blocker + "/database";
    // Returns a manager even though the file can't be opened; the reason is asked for later.
    std::unique_ptr<DatabaseManager> database = DatabaseManager::openOrRecover(folder + "/sonavra.sqlite");
    RecordingRepository repository(*database, dirs.path() + "/recordings");
    EXPECT_TRUE(repository.unavailableReason().has_value());
    HistoryManager history(repository);
    history.startObservation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !history.unavailableReason().isEmpty(); }, 30000));
    EXPECT_TRUE(history.unavailableReason().contains("unable to open")) << history.unavailableReason().toStdString();

    ASSERT_TRUE(QFile::remove(blocker)); // the retry makes the folder itself
    // The database retry and the observation retry may have to run out one after the other, so
    // both intervals are added, with 20 seconds of slack in milliseconds.
    const int wait = HistoryManager::observationRetryInterval + DatabaseQueue::retryInterval + 20000;
    // The save below needs an open database, so the repository has to recover first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repository.unavailableReason(); }, wait));
    repository.save(makeRecording(1, utc(2026, 3, 1)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return history.unavailableReason().isEmpty() && history.paginatedResults().size() == 1; }, wait));
}

} // namespace
