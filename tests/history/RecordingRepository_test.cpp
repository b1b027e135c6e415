/*
 * Checks the recording store from both sides: tests write and read through the repository, then
 * look at the same database with cli(), so an error made alike in writing and reading still shows.
 * The fixture supplies the repository, its database manager and the recordings folder, and
 * stored() adds the audio folder that the deletion tests need. The FullTextQuery tests need no
 * database; they pin down the search pattern that the search tests then run against real rows.
 * Statistics are checked next to the recordings because they must outlive a deletion, and the text
 * index because it must follow a later save.
 */
#include "support/history/RecordingFixtures.h"
#include "support/history/RepositoryFixture.h"

#include "history/FullTextQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using namespace sonavra;
using sonavra::test::makeRecording;
using sonavra::test::utc;

namespace {

// Results are compared as lists of folder names. makeRecording(n, ...) yields the folder name
// take-n, so the number given to stored() can be read back from a result.
class RepositoryTest : public test::RepositoryFixture
{
protected:
    // Saves a recording and gives it a folder with a file in it.
    RecordingMetadata stored(int n, const QDateTime &when, const QString &text = "hello world")
    {
        RecordingMetadata m = makeRecording(n, when, text);
        QDir().mkpath(recordingsPath() + "/" + m.folderName);
        QFile audio(recordingsPath() + "/" + m.folderName + "/output.wav");
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns without a value
        // and compiles only in a function returning void.
        EXPECT_TRUE(audio.open(QIODevice::WriteOnly));
        audio.write("RIFF");
        repository->save(m);
        return m;
    }

    static QStringList folders(const QList<RecordingMetadata> &list)
    {
        QStringList out;
        for (const auto &m : list)
            out << m.folderName;
        return out;
    }

    template <typename P>
    static bool spinUntil(P pred)
    {
        // qWaitFor runs the event loop while it polls, which lets queued signals arrive, and
        // returns as soon as the predicate holds. The 30000 ms are an upper limit and are used up
        // only when the test is about to fail.
        return QTest::qWaitFor(pred, 30000);
    }
};

TEST_F(RepositoryTest, EveryFieldSurvivesTheRowAndTheIdIsSixteenBytes)
{
    RecordingMetadata m = makeRecording(1, utc(2026, 3, 1, 14, 5, 6, 789), "Crème brûlée");
    m.languageModelName = "GPT Small";
    m.llmResult = "Crème brûlée, please.";
    m.appVersion = "iOS 1.0";
    m.translationEnabled = true;
    m.processingTimeLanguageModel = 321;
    // The floats have exact binary values (0.75, 1.5, 2.25), so they can be compared for equality
    // after the way through JSON text. The second segment leaves its optional fields unset, and
    // they must come back unset.
    m.segments = QList<RecordingSegment>{{"Crème", 0.0f, 1.5f, 0.75f, 1},
                                         {"brûlée", 1.5f, 2.25f, std::nullopt, std::nullopt}};
    m.speakers = QList<RecordingSpeaker>{{"Ada", 1}};
    repository->save(m);
    EXPECT_EQ(repository->fetchRecording(m.id), m);

    RecordingMetadata bare = makeRecording(2, utc(2026, 3, 2));
    bare.modeName.reset();
    bare.languageSelected.reset();
    bare.speakers = QList<RecordingSpeaker>{}; // an empty list stays a list
    repository->save(bare);
    EXPECT_EQ(repository->fetchRecording(bare.id), bare);
    EXPECT_FALSE(repository->fetchRecording(QUuid::createUuid()).has_value());

    // The stored form is read from outside, because the round trip above cannot reveal it: the id
    // is a 16-byte blob and the date a text that keeps its three decimals.
    EXPECT_EQ(cli("SELECT typeof(id), length(id), datetime FROM recording WHERE folderName = 'take-1';"),
              "blob|16|2026-03-01 14:05:06.789\n");
    // quote() prints NULL as a word, where a plain column would print nothing and look like empty
    // text. This keeps a list that was not set (NULL) apart from an empty one ([]).
    EXPECT_EQ(cli("SELECT quote(segments), speakers FROM recording WHERE folderName = 'take-2';"), "NULL|[]\n");
}

TEST_F(RepositoryTest, RowWithATextIdIsTheSameRecordingAndSavingUpdatesIt)
{
    // The row spells the id in capitals and as text, while save stores 16 bytes, so the lookup has
    // to match the value of the UUID and not its spelling.
    const QUuid id = QUuid::fromString(QStringLiteral("8d1c3c56-8e0a-4b9c-9f7e-1a2b3c4d5e6f"));
    cli("INSERT INTO recording (id, folderName, datetime, duration) VALUES "
        "('8D1C3C56-8E0A-4B9C-9F7E-1A2B3C4D5E6F', 'legacy', '2026-01-01 00:00:00.000', 5);");
    auto found = repository->fetchRecording(id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->folderName, "legacy");
    found->result = "edited";
    repository->save(*found);
    // A count of 1 shows that save found the row by its text id; looking for the blob alone would
    // have inserted a second row.
    EXPECT_EQ(cli("SELECT count(*), max(result) FROM recording;"), "1|edited\n");
}

TEST_F(RepositoryTest, APageTellsNullFromEmptyTextAndNamesTheColumnItCannotRead)
{
    cli("INSERT INTO recording (id, folderName, datetime, duration, modeName, languageSelected) VALUES "
        "('8D1C3C56-8E0A-4B9C-9F7E-1A2B3C4D5E6F', 'by-hand', '2026-01-01 00:00:00.000', 5, NULL, '');");
    const QList<RecordingMetadata> page = repository->fetchPage(10, 0);
    ASSERT_EQ(page.size(), 1);
    // Comparing an optional with QString() fails for nullopt but accepts empty text, so these
    // lines tell the NULL mode from the '' language. The insert does not name result, which reads
    // as empty text.
    EXPECT_EQ(page[0].modeName, std::nullopt);
    EXPECT_EQ(page[0].languageSelected, QString());
    EXPECT_EQ(page[0].result, QString());

    const struct
    {
        const char *update;
        const char *message;
    } cases[] = {
        {"UPDATE recording SET datetime = 'yesterday'", "recording.datetime: unreadable date \"yesterday\""},
        {"UPDATE recording SET segments = '[{\"text\": 1'", "recording.segments: not a JSON array"},
        {"UPDATE recording SET speakers = '{}'", "recording.speakers: not a JSON array"},
        {"UPDATE recording SET id = 'not a uuid'", "recording.id: not a UUID"},
        {"UPDATE recording SET id = x'0102'", "recording.id: not a UUID"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.update);
        // The row is rebuilt for each case; otherwise damage from an earlier case would remain and
        // could raise its message instead of the expected one. As it is the sole row, the updates
        // need no WHERE.
        cli("DELETE FROM recording; INSERT INTO recording (id, folderName, datetime, duration) VALUES "
            "('8D1C3C56-8E0A-4B9C-9F7E-1A2B3C4D5E6F', 'by-hand', '2026-01-01 00:00:00.000', 5); "
            + QString::fromLatin1(c.update) + ";");
        // A try block instead of EXPECT_THROW, because both the kind and the message are checked,
        // and the message must name the column.
        try {
            repository->fetchPage(10, 0);
            ADD_FAILURE() << "the row was read";
        } catch (const DatabaseError &error) {
            EXPECT_EQ(error.kind(), DatabaseErrorKind::decoding);
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST_F(RepositoryTest, SavingTheSameIdTwiceUpdatesTheRowItsIndexAndItsStatistics)
{
    RecordingMetadata m = stored(1, utc(2026, 3, 1), "first draft");
    m.llmResult = "final version here";
    m.llmResultWordCount = 3;
    // The id is unchanged, so the statistics row is updated as well: one row with a sum of 3. A
    // second row would give a count of 2.
    repository->save(m);
    EXPECT_EQ(cli("SELECT count(*) FROM recording;"), "1\n");
    EXPECT_EQ(cli("SELECT count(*), sum(llmResultWordCount) FROM recording_stats;"), "1|3\n");
    EXPECT_EQ(folders(repository->search("version", 10, 0)), QStringList({"take-1"}));
    // Both fields are overwritten so that the old text is gone from the row; a search that still
    // found "draft" would be reading stale index entries.
    m.rawResult = m.result = "second";
    repository->save(m);
    EXPECT_TRUE(repository->search("draft", 10, 0).isEmpty());
    manager->dbQueue().write([](Database &db) { EXPECT_EQ(test::ftsIntegrityProblem(db), ""); });
}

TEST_F(RepositoryTest, ReadsAreNewestFirstAndPagesEndEmpty)
{
    for (int i = 1; i <= 5; ++i)
        stored(i, utc(2026, 3, i));
    // With five rows, fetchPage(2, 3) skips take-5 to take-3 and returns the last two. Offset 5
    // lies just past the end and gives an empty list, not an error.
    EXPECT_EQ(folders(repository->fetchRecent(3)), QStringList({"take-5", "take-4", "take-3"}));
    EXPECT_EQ(folders(repository->fetchPage(2, 3)), QStringList({"take-2", "take-1"}));
    EXPECT_TRUE(repository->fetchPage(10, 5).isEmpty());
    // At or before the date, to the millisecond.
    stored(6, utc(2026, 3, 6, 12, 0, 0, 500));
    auto through = folders(repository->fetchRecordings(utc(2026, 3, 6, 12, 0, 0, 500)));
    through.sort();
    EXPECT_EQ(through, QStringList({"take-1", "take-2", "take-3", "take-4", "take-5", "take-6"}));
    EXPECT_EQ(repository->fetchRecordings(utc(2026, 3, 6, 12, 0, 0, 499)).size(), 5);
}

TEST(FullTextQuery, TokensComeFromTheAsciiTokenizerAndBecomePrefixes)
{
    // ASCII punctuation and spaces separate tokens, ASCII letters become small, and other letters
    // such as É stay as they are, left for the index to fold. The small letters matter: SQLite's
    // full-text search takes AND, OR and NEAR as operators only in capitals, so "and*" is an
    // ordinary word.
    const QList<QPair<QString, QString>> cases = {
        {"Hello, wor", "hello* wor*"},
        {"   ", ""},
        {"?!,;", ""},
        {"AND", "and*"},
        {"\"quoted phrase\"", "quoted* phrase*"},
        {"NEAR(alpha beta)", "near* alpha* beta*"},
        {"rawResult: secret", "rawresult* secret*"},
        {"-minus +plus", "minus* plus*"},
        {"hel* OR wor^", "hel* or* wor*"},
        {"Émile café", "Émile* café*"},
    };
    for (const auto &[text, pattern] : cases)
        EXPECT_EQ(prefixMatchPattern(text), pattern) << text.toStdString();
}

TEST(FullTextQuery, APastedTextIsBoundedWithoutChangingWhatAShortSearchFinds)
{
    QStringList many;
    // Gives a0000, b0001 and so on. The words are equally long and all different, so none is
    // dropped as the beginning of another, and the expected pattern shows a limit of ten words.
    for (int i = 0; i < 5000; ++i)
        many << QString(QChar(u'a' + i % 26)) + QString::number(i).rightJustified(4, u'0');
    const QString longWord(3000, u'x');
    // QString counts UTF-16 units and this character takes two. After kMaxSearchTextLength - 1
    // spaces one unit is left, so a plain cut would keep half a surrogate pair.
    const QString beforeTheCut = QString(kMaxSearchTextLength - 1, u' ') + QString::fromUtf8("\xF0\x9F\x98\x80");
    const QList<QPair<QString, QString>> cases = {
        {"hello hello", "hello*"}, // a repeated word asks nothing new
        {"hel hello", "hello*"},   // nor does a word another one begins with
        {"hello hel wor", "hello* wor*"},
        {many.join(' '), "a0000* b0001* c0002* d0003* e0004* f0005* g0006* h0007* i0008* j0009*"},
        {"one " + longWord + " two", "one* " + QString(kMaxSearchTextLength - 4, u'x') + "*"},
        {beforeTheCut, ""}, // the character that crosses the cut is left out whole
    };
    for (const auto &[text, pattern] : cases)
        EXPECT_EQ(prefixMatchPattern(text), pattern) << text.left(40).toStdString();
}

TEST_F(RepositoryTest, SearchTreatsEveryCharacterOfTheQueryAsText)
{
    stored(1, utc(2026, 3, 1), "hello world from android");
    stored(2, utc(2026, 3, 2), "secret plan");
    stored(3, utc(2026, 3, 3), "emile went to the cafe");
    stored(4, utc(2026, 3, 4), "hello again");
    // The words of a query must all occur, each as the beginning of a word in the row. "Hello,
    // wor" becomes hello* wor* and finds take-1 but not take-4, which has no word starting with
    // wor. A query without tokens finds nothing rather than everything.
    const QList<QPair<QString, QStringList>> cases = {
        {"Hello, wor", {"take-1"}},
        {"hello", {"take-4", "take-1"}},
        {"AND", {"take-1"}},    // the prefix of "android", not an operator
        {"result: secret", {}}, // not a column filter: "result" must occur too
        {"\"secret plan\"", {"take-2"}},
        {"NEAR(secret plan)", {}},    // "near" must occur too
        {"secret -plan", {"take-2"}}, // "-" is no negation
        {"Émile CAFÉ", {"take-3"}},   // the index folds case and diacritics
        {"   ", {}},
        {"()*\"", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(folders(repository->search(text, 10, 0)), expected) << text.toStdString();
    EXPECT_EQ(folders(repository->search("hello", 1, 1)), QStringList({"take-1"}));
    // A paste of a whole page searches by its first words.
    QStringList pasted{"hello", "wor"};
    for (int i = 0; i < 20000; ++i)
        pasted << "h";
    EXPECT_EQ(folders(repository->search(pasted.join(' '), 10, 0)), QStringList({"take-1"}));
}

// Searches, common and rare, answer what the sqlite3 program gives for the text index joined
// with the table, sorted newest first and limited: dates out of insertion order, many equal
// dates (the rowid decides), pages deep into the matches and past their end.
TEST_F(RepositoryTest, SearchPagesAreTheJoinedSortedMatches)
{
    // The fixed seed repeats the same dates on each run. 1500 rows share 400 possible minutes, so
    // equal dates are certain to occur.
    QRandomGenerator rng(11);
    manager->dbQueue().write([&](Database &) {
        for (int i = 0; i < 1500; ++i) {
            QStringList words = {"common"};
            // 1200 rows get "often" and 41 get "rare". 32 rows have both, since 9 of the 41
            // multiples of 37 are multiples of 5 too, so "often rare" with limit 5 and offset 3
            // asks for a full page inside the matches.
            if (i % 5 != 0)
                words << "often";
            if (i % 37 == 0)
                words << "rare";
            repository->save(makeRecording(i, utc(2026, 3, 1).addSecs(60 * qint64(rng.bounded(400))), words.join(' ')));
        }
    });
    struct Case
    {
        const char *text;
        int limit;
        int offset;
    };
    // Offset 1490 leaves 10 of the 1500 rows for a limit of 30. SQLite reads limit -1 as no limit
    // and offset -4 as 0, and the repository must agree.
    const Case cases[] = {{"common", 100, 0},  {"common", 100, 700}, {"common", 30, 1490}, {"common", -1, 0},
                          {"common", 0, 0},    {"com oft", 100, 50}, {"rare", 100, 0},     {"often rare", 5, 3},
                          {"nowhere", 100, 0}, {"common", 100, -4}};
    for (const Case &c : cases) {
        const QString pattern = prefixMatchPattern(QString::fromLatin1(c.text));
        const QString expected = cli(QStringLiteral("SELECT r.folderName FROM recording r JOIN recording_fts fts ON "
                                                    "fts.rowid = r.rowid WHERE recording_fts MATCH '%1' ORDER BY "
                                                    "r.datetime DESC, r.rowid DESC LIMIT %2 OFFSET %3;")
                                         .arg(pattern)
                                         .arg(c.limit)
                                         .arg(c.offset));
        QStringList names = folders(repository->search(QString::fromLatin1(c.text), c.limit, c.offset));
        // sqlite3 ends each row with a newline and prints nothing when there are no rows, so the
        // names are brought into the same shape.
        const QString ours = names.isEmpty() ? QString() : names.join('\n') + '\n';
        EXPECT_EQ(ours.toStdString(), expected.toStdString()) << c.text << " " << c.limit << " " << c.offset;
    }
}

TEST_F(RepositoryTest, QueryWithoutTokensNeverTouchesTheDatabase)
{
    RecordingRepository offline(*manager, recordingsPath());
    // Its folder cannot exist: a plain file holds its parent's name.
    QFile plain(dirs.path() + "/plain-file");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // openOrRecover still returns a manager here, but one whose database cannot be used, as the
    // search for "word" proves by throwing. The two calls before it pass because they return
    // without asking for the database.
    auto broken = DatabaseManager::openOrRecover(dirs.path() + "/plain-file/dir/x.sqlite");
    RecordingRepository unavailable(*broken, recordingsPath());
    EXPECT_TRUE(unavailable.search(" ,.;", 10, 0).isEmpty());
    EXPECT_NO_THROW(unavailable.deleteRecordings({})); // an empty list performs no write
    EXPECT_THROW(unavailable.search("word", 10, 0), DatabaseError);
}

TEST_F(RepositoryTest, ObservationStartsWithTheNewestRowsAndFollowsCommits)
{
    stored(1, utc(2026, 3, 1));
    QList<QStringList> seen;
    auto observation = repository->observeRecordings(2);
    QObject::connect(observation.get(), &RecordingsObservation::recordingsChanged,
                     [&](const QList<RecordingMetadata> &list) { seen << folders(list); });
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.last(), QStringList({"take-1"}));
    const RecordingMetadata second = stored(2, utc(2026, 3, 2));
    stored(3, utc(2026, 3, 3));
    // Two commits bring two more lists. The observation is limited to 2 rows, so take-1 has
    // dropped out; it must return once take-2 is deleted, although its own row did not change.
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen.last(), QStringList({"take-3", "take-2"}));
    repository->deleteRecording(second);
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen.last(), QStringList({"take-3", "take-1"}));
}

TEST_F(RepositoryTest, DeletingRemovesRowAndFolderButKeepsStatistics)
{
    const RecordingMetadata a = stored(1, utc(2026, 3, 1));
    const RecordingMetadata b = stored(2, utc(2026, 3, 2));
    const RecordingMetadata c = stored(3, utc(2026, 3, 3));
    repository->deleteRecording(a);
    EXPECT_FALSE(QFileInfo::exists(recordingsPath() + "/take-1"));
    EXPECT_FALSE(repository->fetchRecording(a.id));
    QDir(recordingsPath() + "/take-2").removeRecursively();
    repository->deleteRecordings({b, c}); // b's folder is already gone: fine
    EXPECT_EQ(cli("SELECT count(*) FROM recording;"), "0\n");
    EXPECT_EQ(cli("SELECT count(*) FROM recording_stats;"), "3\n");
    // Hidden entries are listed too, so a folder merely renamed out of sight would be noticed.
    EXPECT_EQ(QDir(recordingsPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(RepositoryTest, DeletingOneOfTwoRowsThatNameOneFolderKeepsTheOthersAudio)
{
    // Two rows an earlier version stored in the same folder: the audio goes with the last of them.
    const RecordingMetadata a = stored(1, utc(2026, 3, 1));
    RecordingMetadata b = makeRecording(2, utc(2026, 3, 2));
    b.folderName = a.folderName;
    repository->save(b);
    const RecordingMetadata c = stored(3, utc(2026, 3, 3));
    EXPECT_TRUE(repository->holdsFolderName(a.folderName));
    EXPECT_FALSE(repository->holdsFolderName("take-9"));

    repository->deleteRecording(a);
    EXPECT_TRUE(QFileInfo::exists(recordingsPath() + "/" + a.folderName + "/output.wav"));
    EXPECT_TRUE(repository->holdsFolderName(a.folderName));
    repository->deleteRecordings({b, c});
    EXPECT_FALSE(QFileInfo::exists(recordingsPath() + "/" + a.folderName));
    EXPECT_FALSE(repository->holdsFolderName(a.folderName));
    EXPECT_FALSE(QFileInfo::exists(recordingsPath() + "/" + c.folderName));

    // Both rows of one folder deleted together: the folder goes too.
    const RecordingMetadata d = stored(4, utc(2026, 3, 4));
    RecordingMetadata e = makeRecording(5, utc(2026, 3, 5));
    e.folderName = d.folderName;
    repository->save(e);
    // Neither row may count the other as a remaining user of the folder. If d were checked while e
    // still counted, and e while d did, the folder would stay behind with no row naming it.
    repository->deleteRecordings({d, e});
    EXPECT_FALSE(QFileInfo::exists(recordingsPath() + "/" + d.folderName));
}

TEST_F(RepositoryTest, FolderRemovalStaysInsideTheRecordingsFolder)
{
    const QString outside = dirs.path() + "/documents/precious";
    QDir().mkpath(outside);
    QFile keep(outside + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("x");
    keep.close();
    ASSERT_TRUE(QFile::link(outside, recordingsPath() + "/linked"));

    QList<RecordingMetadata> hostile;
    // The empty name and "." mean the recordings folder itself and ".." its parent. The fifth name
    // starts like a subfolder but resolves to the same place as "../precious". The last is an
    // ordinary name whose entry links outside.
    const QStringList names = {"../precious", "", ".", "..", "precious/../../precious", "linked"};
    for (int i = 0; i < names.size(); ++i) {
        RecordingMetadata m = makeRecording(i, utc(2026, 3, 1 + i));
        m.folderName = names[i];
        repository->save(m);
        hostile << m;
    }
    repository->deleteRecording(hostile.first());
    repository->deleteRecordings(hostile.mid(1));
    // The rows are deleted even though their names must not lead to a folder being removed
    // outside.
    EXPECT_EQ(cli("SELECT count(*) FROM recording;"), "0\n");
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(recordingsPath()));
    EXPECT_FALSE(QFileInfo(recordingsPath() + "/linked").isSymLink()); // the link itself went
}

TEST_F(RepositoryTest, DeletingEverythingRecreatesTheFolderAndKeepsStatistics)
{
    stored(1, utc(2026, 3, 1));
    stored(2, utc(2026, 3, 2));
    repository->deleteAllRecordings();
    EXPECT_EQ(cli("SELECT count(*) FROM recording;"), "0\n");
    EXPECT_EQ(cli("SELECT count(*) FROM recording_stats;"), "2\n");
    EXPECT_TRUE(QDir(recordingsPath()).isEmpty());

    QDir(recordingsPath()).removeRecursively();
    repository->deleteAllRecordings();
    EXPECT_TRUE(QFileInfo(recordingsPath()).isDir());
    manager->dbQueue().write([](Database &db) { EXPECT_EQ(test::ftsIntegrityProblem(db), ""); });
}

TEST_F(RepositoryTest, RepositoryCallsJoinTheCallersTransaction)
{
    // The exception leaves the outer write, which rolls back. Had save committed a transaction of
    // its own, the row would survive and the count would be 1.
    EXPECT_THROW(manager->dbQueue().write([&](Database &) {
        repository->save(makeRecording(1, utc(2026, 3, 1)));
        throw std::runtime_error("the take failed afterwards");
    }),
                 std::runtime_error);
    EXPECT_EQ(cli("SELECT count(*) FROM recording;"), "0\n");
}

} // namespace
