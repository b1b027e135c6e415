#include "support/state/StateFixture.h"
#include "support/screens/WindowDriver.h"

#include "support/history/RecordingFixtures.h"
#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "ui/state/HistoryManagerState.h"
#include "ui/state/HistoryModel.h"
#include "ui/state/StateValues.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::StateFixture;
using sonavra::test::WindowDriver;

namespace {

// Stores `count` recordings, one a minute back from now, and waits until the history shows
// the newest page.
QList<RecordingMetadata> store(StateFixture &fixture, int count)
{
    QList<RecordingMetadata> stored;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        RecordingMetadata recording = test::makeRecording(i, now.addSecs(-60 * i), QStringLiteral("take %1").arg(i));
        fixture.historyManager().repository().save(recording);
        stored.append(recording);
    }
    const int shown = std::min(count, HistoryManager::pageSize);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == shown; }, 30000));
    return stored;
}

QString idAt(const HistoryModel &model, int row)
{
    return model.data(model.index(row), HistoryModel::RecordingIdRole).toString();
}

// A list screen over the history model, as the history screen has it: day sections, a mark on
// selected rows, and the search text handed to the manager.
constexpr const char *kListWindow = R"(
import QtQuick
import QtQuick.Window
import Sonavra.State
Window {
    width: 390; height: 600; visible: true
    property alias list: list
    function search(text) { HistoryManager.searchText = text }
    ListView {
        id: list
        objectName: "history"
        anchors.fill: parent
        model: HistoryManager.recordings
        section.property: "groupKey"
        section.delegate: Text { required property string section; text: section }
        delegate: Text {
            required property string finalText
            required property bool isSelected
            width: ListView.view.width
            height: 40
            text: finalText + (isSelected ? " ✓" : "")
        }
    }
}
)";

// Scrolls the list to its end until it holds `count` rows, as a user keeps scrolling: under
// load the view may lay the new rows out only after the first move. The saves' late deliveries
// each bring the list back to its newest page; when one lands before the view has laid out the
// page it had just fetched, the last row never leaves the view and so never asks again; a user
// scrolls back and down once more, and so does this.
bool scrollUntil(QObject *list, int count)
{
    return QTest::qWaitFor(
        [&] {
            if (list->property("count").toInt() < count) {
                const bool atEnd = list->property("atYEnd").toBool();
                QMetaObject::invokeMethod(list, atEnd ? "positionViewAtBeginning" : "positionViewAtEnd");
            }
            return list->property("count").toInt() == count;
        },
        30000);
}

} // namespace

TEST(HistoryModelTest, PagesThroughTheRepositoryAsTheViewFetchesMore)
{
    StateFixture fixture;
    const QList<RecordingMetadata> stored = store(fixture, 250);
    HistoryModel model(fixture.historyManager());

    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_TRUE(model.canFetchMore({}));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 200);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(inserted.count(), 2) << "pages are appended, never a reset";
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(idAt(model, 0), stored.first().id.toString(QUuid::WithoutBraces)) << "newest first";
    EXPECT_EQ(idAt(model, 249), stored.last().id.toString(QUuid::WithoutBraces));
}

TEST(HistoryModelTest, RowsCarryTheirDayGroupAndTheWholeRecording)
{
    StateFixture fixture;
    const QDateTime now = QDateTime::currentDateTime();
    const QList<QDateTime> dates = {now, now.addSecs(-1), now.addDays(-1), now.addDays(-3)};
    for (int i = 0; i < dates.size(); ++i)
        fixture.historyManager().repository().save(test::makeRecording(i, dates[i].toUTC()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 4; }, 30000));
    HistoryModel model(fixture.historyManager());

    ASSERT_EQ(model.rowCount(), 4);
    struct Expect
    {
        bool isToday;
        bool first;
        QString title;
    };
    const QList<Expect> expected = {
        {true, true, "Today"}, {true, false, "Today"}, {false, true, "Yesterday"}, {false, true, {}}};
    for (int row = 0; row < 4; ++row) {
        const QModelIndex index = model.index(row);
        EXPECT_EQ(index.data(HistoryModel::IsTodayRole).toBool(), expected[row].isToday) << row;
        EXPECT_EQ(index.data(HistoryModel::IsFirstInGroupRole).toBool(), expected[row].first) << row;
        if (!expected[row].title.isEmpty()) {
            EXPECT_EQ(index.data(HistoryModel::GroupTitleRole).toString(), expected[row].title) << row;
        }
        EXPECT_EQ(index.data(HistoryModel::GroupKeyRole).toString(), dates[row].date().toString(Qt::ISODate)) << row;
    }
    const auto recording = model.index(2).data(HistoryModel::RecordingRole).value<RecordingValue>();
    EXPECT_EQ(recording.folderName(), "take-2");
    EXPECT_EQ(recording.folderURL().toLocalFile(), fixture.recordingsPath() + "/take-2");
    EXPECT_EQ(model.index(2).data(HistoryModel::FinalTextRole).toString(), "hello world");
}

TEST(HistoryModelTest, SearchSelectionAndDeletionReachTheRows)
{
    StateFixture fixture;
    const QList<RecordingMetadata> stored = store(fixture, 3);
    HistoryManagerState history(fixture.historyManager());
    HistoryModel &model = *history.recordings();
    ASSERT_EQ(model.rowCount(), 3);

    history.setSearchText(QStringLiteral("take 1"));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(idAt(model, 0), stored[1].id.toString(QUuid::WithoutBraces));
    EXPECT_FALSE(model.canFetchMore({})) << "search results come whole";

    history.setSearchText(QString());
    ASSERT_EQ(model.rowCount(), 3);
    const QString middle = stored[1].id.toString(QUuid::WithoutBraces);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    history.setSelected(middle, true);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(model.index(1).data(HistoryModel::IsSelectedRole).toBool());
    EXPECT_FALSE(model.index(0).data(HistoryModel::IsSelectedRole).toBool());
    EXPECT_EQ(history.selection(), QStringList{middle});

    history.deleteRecording(middle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 2; }, 30000));
    EXPECT_FALSE(fixture.historyManager().repository().fetchRecording(stored[1].id).has_value());
    EXPECT_EQ(history.recording(middle).id(), QString()) << "a deleted recording is gone from the lookups";
}

// A list screen over the model: the view asks for the next page only as it scrolls to the end.
TEST(HistoryModelTest, AListViewLoadsPagesOnlyAsItScrolls)
{
    StateFixture fixture;
    store(fixture, 250);
    QObject *window = fixture.loadComponent(kListWindow);
    ASSERT_TRUE(window) << fixture.lastErrors().toStdString();
    QObject *list = window->property("list").value<QObject *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 100) << "the first page only";

    ASSERT_TRUE(scrollUntil(list, 200));
    ASSERT_TRUE(scrollUntil(list, 250));
    EXPECT_FALSE(fixture.historyManager().hasMoreToLoad());
    EXPECT_TRUE(fixture.lastErrors().isEmpty()) << fixture.lastErrors().toStdString();
}

// Searching and clearing the search, again and again, over a list screen: each clear brings back
// what a freshly opened list shows, and nothing more is fetched for it; so does a new take.
TEST(HistoryModelTest, ClearingTheSearchReturnsToTheFirstPage)
{
    StateFixture fixture;
    store(fixture, 250);
    QObject *window = fixture.loadComponent(kListWindow);
    ASSERT_TRUE(window) << fixture.lastErrors().toStdString();
    QObject *list = window->property("list").value<QObject *>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->property("count").toInt(), 100);
    const auto search = [&](const QString &text) {
        QMetaObject::invokeMethod(window, "search", Q_ARG(QVariant, text));
    };

    // A search with a few hits, one with none, one that fills more than the screen.
    for (const char *text : {"take 12", "nothing like it", "take"}) {
        SCOPED_TRACE(text);
        search(QString::fromUtf8(text));
        WindowDriver::settle(); // the view lays the results out and asks for what it wants
        search(QString());
        WindowDriver::settle();
        EXPECT_EQ(list->property("count").toInt(), 100);
        EXPECT_EQ(fixture.historyManager().paginatedResults().size(), 100);
        EXPECT_TRUE(fixture.historyManager().hasMoreToLoad());
    }

    // Pages the user scrolled to stay behind a search, and nothing is added to them.
    ASSERT_TRUE(scrollUntil(list, 200));
    search(QStringLiteral("take 12"));
    WindowDriver::settle();
    search(QString());
    WindowDriver::settle();
    EXPECT_EQ(list->property("count").toInt(), 200);

    // A new take brings the list back to the newest page, and only that.
    fixture.historyManager().repository().save(
        test::makeRecording(1000, QDateTime::currentDateTimeUtc().addSecs(60), QStringLiteral("newest take")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 100; }, 30000));
    WindowDriver::settle();
    EXPECT_EQ(list->property("count").toInt(), 100);
    EXPECT_EQ(fixture.historyManager().paginatedResults().size(), 100);
    EXPECT_TRUE(fixture.lastErrors().isEmpty()) << fixture.lastErrors().toStdString();
}
