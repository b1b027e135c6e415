// The search index as a file: items replaced and deleted by identifier, what a search then finds,
// and a file written in an earlier layout.
#include "platform/spotlight/SearchableIndex.h"

#include "support/TempDir.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <sqlite3.h>

using sonavra::platform::SearchableIndex;
using sonavra::platform::SearchableItem;

namespace {

const QString kName = QStringLiteral("com.example.items");
const QString kRecording = QStringLiteral("RecordingEntity");
const QString kNote = QStringLiteral("NoteEntity");

QDateTime day(int n)
{
    return QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc()).addDays(n);
}

QString id(int n)
{
    return QStringLiteral("ID-%1").arg(n);
}

QStringList identifiers(const QList<SearchableItem> &items)
{
    QStringList out;
    for (const SearchableItem &item : items)
        out << item.identifier;
    return out;
}

// 30 recordings "take N alpha|beta" on day N, and notes under the same identifiers; then, in one
// batch each: takes 3 and 4 become "gamma", take 5 is replaced twice (the last one holds), takes
// 6 and 7 and the missing "ID-99" are deleted; the notes are left alone.
void fill(SearchableIndex &index)
{
    QList<SearchableItem> recordings;
    QList<SearchableItem> notes;
    for (int n = 0; n < 30; ++n) {
        recordings << SearchableItem{id(n), kRecording,
                                     QStringLiteral("take %1 %2").arg(n).arg(n % 2 ? "beta" : "alpha"), day(n), 0};
        notes << SearchableItem{id(n), kNote, QStringLiteral("note %1 alpha").arg(n), day(n), 0};
    }
    index.indexItems(recordings, 0);
    index.indexItems(notes, 0);
    index.indexItems({{id(3), kRecording, "take 3 gamma", day(3), 0},
                      {id(4), kRecording, "take 4 gamma", day(4), 0},
                      {id(5), kRecording, "take 5 first", day(5), 0},
                      {id(5), kRecording, "take 5 gamma", day(40), 0}},
                     2);
    index.deleteItems({id(6), id(7), "ID-99"}, kRecording);
}

} // namespace

TEST(SearchableIndexFileTest, ReplacesAndDeletesByIdentifier)
{
    sonavra::test::IsolatedDirs dirs;
    {
        SearchableIndex index(kName, dirs.path());
        fill(index);
    }
    // A fresh connection reads what the first one wrote.
    const SearchableIndex index(kName, dirs.path());

    struct Case
    {
        const char *text;
        QString type;
        QStringList found; // newest first
    };
    const QList<Case> cases = {
        {"gamma", kRecording, {id(5), id(4), id(3)}},
        {"first", kRecording, {}},
        {"take 3", kRecording, {id(3)}},
        {"take 6", kRecording, {}},
        {"take 7", kRecording, {}},
        {"take 8", kRecording, {id(8)}},
        {"beta take 2", kRecording, {id(29), id(27), id(25), id(23), id(21)}},
        {"alpha take 1", kRecording, {id(18), id(16), id(14), id(12), id(10)}},
        {"note 6", kNote, {id(6)}},
        {"note 3 alpha", kNote, {id(3)}},
        {"gamma", kNote, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(identifiers(index.search(QString::fromUtf8(c.text), c.type)), c.found) << c.text;

    const std::optional<SearchableItem> replaced = index.item(id(5), kRecording);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, (SearchableItem{id(5), kRecording, "take 5 gamma", day(40), 2}));
    EXPECT_FALSE(index.item(id(6), kRecording));
    EXPECT_EQ(index.item(id(6), kNote)->contentDescription, "note 6 alpha");

    // The newest first: take 5 (day 40), then the untouched ones from day 29 down, without 6 and 7.
    QStringList all{id(5)};
    for (int n = 29; n >= 0; --n) {
        if (n != 5 && n != 6 && n != 7)
            all << id(n);
    }
    EXPECT_EQ(identifiers(index.items(kRecording)), all);
}

TEST(SearchableIndexFileTest, DeletingAllOfATypeLeavesTheOthersAndAllowsIndexingAgain)
{
    sonavra::test::IsolatedDirs dirs;
    SearchableIndex index(kName, dirs.path());
    fill(index);
    index.deleteAllItems(kRecording);
    EXPECT_TRUE(index.items(kRecording).isEmpty());
    EXPECT_FALSE(index.item(id(3), kRecording));
    EXPECT_EQ(index.item(id(3), kNote)->contentDescription, "note 3 alpha");

    index.indexItems({{id(3), kRecording, "take 3 again", day(3), 0}}, 0);
    index.indexItems({{id(3), kRecording, "take 3 once more", day(3), 0}}, 0);
    EXPECT_EQ(identifiers(index.search("take 3", kRecording)), QStringList{id(3)});
    EXPECT_EQ(index.item(id(3), kRecording)->contentDescription, "take 3 once more");
}

TEST(SearchableIndexFileTest, AFileInTheEarlierLayoutIsBuiltAgain)
{
    sonavra::test::IsolatedDirs dirs;
    const QString path = dirs.path() + "/" + kName + ".index.sqlite";
    {
        // The earlier layout: the full-text table alone, found by scanning its identifier column.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        const char *old =
            "CREATE VIRTUAL TABLE item USING fts5("
            "identifier UNINDEXED, type UNINDEXED, content, created UNINDEXED, priority UNINDEXED,"
            "tokenize='unicode61 remove_diacritics 2');"
            "INSERT INTO item VALUES ('ID-1', 'RecordingEntity', 'stale words', '2025-01-01T00:00:00.000Z', 0);"
            "INSERT INTO item VALUES ('ID-1', 'RecordingEntity', 'stale twin', '2025-01-01T00:00:00.000Z', 0);";
        ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    {
        SearchableIndex index(kName, dirs.path());
        EXPECT_TRUE(index.items(kRecording).isEmpty());
        EXPECT_TRUE(index.search("stale", kRecording).isEmpty());
        index.indexItems({{id(1), kRecording, "fresh words", day(1), 0}}, 0);
        index.indexItems({{id(1), kRecording, "fresh words again", day(1), 0}}, 0);
    }
    // Opened again, the rebuilt file is kept.
    const SearchableIndex index(kName, dirs.path());
    EXPECT_EQ(index.items(kRecording), (QList<SearchableItem>{{id(1), kRecording, "fresh words again", day(1), 0}}));
    EXPECT_EQ(identifiers(index.search("fresh", kRecording)), QStringList{id(1)});
}
