// The history list and the recording detail over a real database, light and dark, for the
// gallery.
#include "support/state/StateFixture.h"
#include "support/history/RecordingFixtures.h"
#include "tests/support/screens/ScreenRig.h"
#include "support/screens/WindowDriver.h"

#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "shell/stores/RouteManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <QFont>

#include <gtest/gtest.h>

// Runs the history list and its search footer as real QML over a real database, then saves light
// and dark images of each state. Each test builds its own History, which pairs the application
// state with a rig that loads QML. Data goes in through the repository, reaches the manager's
// paginated results as the event loop runs, and comes back out as cards that the tests find by
// object name. Recordings therefore have to be visible in the manager before cards are read, which
// showList() waits for. Taps and long presses are then checked against the route path, the
// selection and the clipboard.
Q_IMPORT_QML_PLUGIN(Sonavra_HistoryPlugin)

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// The fixture is declared before the rig, so it is destroyed after it: the loaded QML goes away
// while the managers it is bound to still exist. root stays null until showList() has run.
struct History
{
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;

    // The QML strings given to showList() carry no import lines, so both modules have to be
    // registered before the first load.
    History()
    {
        rig.addImport("Sonavra.State");
        rig.addImport("Sonavra.History");
    }

    // Writes straight to the repository and does not wait for the manager to notice. A test that
    // stores while the list is already up has to wait for paginatedResults() itself.
    RecordingMetadata store(int n, const QDateTime &when, const QString &text)
    {
        RecordingMetadata recording = test::makeRecording(n, when, text);
        fixture.historyManager().repository().save(recording);
        return recording;
    }
    void showList(const QByteArray &qml = "HistoryContent { anchors.fill: parent }")
    {
        // The expected size is read from the database and capped at one page, because the
        // manager's first page holds no more than that. With nothing stored it is 0 and the wait
        // below ends at once.
        const int stored = int(fixture.historyManager().repository().fetchRecent(HistoryManager::pageSize).size());
        // Loading the page before the manager has caught up would let a test count cards too
        // early. On a timeout the expectation fails but the page still loads.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == stored; }, 30000));
        root = rig.load(qml);
        rig.settle();
    }
    QList<QQuickItem *> cards() { return rig.findVisible("historyCard"); }
    // Reads the card's own text property, which stays plain during a search; the highlighted
    // markup is on the inner cardText item.
    QStringList cardTexts()
    {
        QStringList texts;
        for (QQuickItem *card : cards())
            texts << card->property("text").toString();
        return texts;
    }
    // The refresh is requested explicitly after the text is set, so callers can read the cards as
    // soon as this returns.
    void search(const QString &text)
    {
        fixture.historyManager().setSearchText(text);
        fixture.historyManager().refreshSearchResults();
        rig.settle();
    }
    void longPress(QQuickItem *item) { test::WindowDriver(item->window()).longPress(item); }
};

} // namespace

TEST(HistoryList, AnEmptyHistoryAndAFruitlessSearchShowTheirPlaceholders)
{
    History h;
    h.showList();
    ASSERT_TRUE(h.root);
    // The item is looked up once and reused after the search: the same placeholder changes its
    // title, subtitle and image.
    QQuickItem *empty = h.rig.find("historyEmptyState");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(ScreenRig::isShown(empty));
    EXPECT_EQ(empty->property("title"), "No recording history");
    EXPECT_EQ(empty->property("image"), "cassette");
    h.rig.saveBoth("history", "historyList", "empty");

    // With one recording stored, a search without hits is a different state from an empty history,
    // and the placeholder has to tell the two apart.
    h.store(1, QDateTime::currentDateTimeUtc(), QStringLiteral("buy some apples"));
    // The list is already on screen and store() does not wait, so the new row must arrive before
    // the search runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.fixture.historyManager().paginatedResults().size() == 1; }, 30000));
    h.search(QStringLiteral("zebra"));
    EXPECT_TRUE(ScreenRig::isShown(empty));
    EXPECT_EQ(empty->property("title"), "No results found");
    EXPECT_EQ(empty->property("subtitle"), "Nothing matches \"zebra\"");
    EXPECT_EQ(empty->property("image"), "micDrop");
    h.rig.saveBoth("history", "historyList", "noResults");
}

TEST(HistoryList, CardsAreGroupedByDayAndTheSearchNarrowsThem)
{
    History h;
    // Taken in local time, so that addDays(-1) lands on the previous local calendar day before the
    // value is converted to UTC for storage.
    const QDateTime now = QDateTime::currentDateTime();
    h.store(1, now.addSecs(-60).toUTC(), QStringLiteral("Pick up the banana bread"));
    h.store(2, now.addSecs(-120).toUTC(), QStringLiteral("Call the dentist tomorrow morning"));
    h.store(3, now.addDays(-1).toUTC(), QStringLiteral("Yesterday's banana smoothie recipe"));
    h.showList();
    ASSERT_TRUE(h.root);
    EXPECT_FALSE(ScreenRig::isShown(h.rig.find("historyEmptyState")));
    EXPECT_EQ(h.cardTexts(), (QStringList{QStringLiteral("Pick up the banana bread"),
                                          QStringLiteral("Call the dentist tomorrow morning"),
                                          QStringLiteral("Yesterday's banana smoothie recipe")}));
    // Only visible headers are collected. The three cards fall into two groups, yet one header is
    // expected, because today's cards stand without one.
    QStringList headers;
    for (QQuickItem *header : h.rig.findVisible("groupHeader"))
        headers << header->property("text").toString();
    EXPECT_EQ(headers, QStringList{QStringLiteral("Yesterday")}) << "today's group has no header";
    h.rig.saveBoth("history", "historyList", "grouped");

    h.search(QStringLiteral("banana"));
    EXPECT_EQ(h.cardTexts(), (QStringList{QStringLiteral("Pick up the banana bread"),
                                          QStringLiteral("Yesterday's banana smoothie recipe")}));
    // The pattern accepts whatever highlight colour the theme supplies, but wants the matched word
    // alone inside the span.
    for (QQuickItem *text : h.rig.findVisible("cardText"))
        EXPECT_TRUE(text->property("text").toString().contains(
            QRegularExpression("<span style=\"background-color:[^\"]+\">banana</span>")))
            << text->property("text").toString().toStdString();
    h.rig.saveBoth("history", "historyList", "searched");

    // An empty search text means no filter, not a search that matches nothing.
    h.search(QString());
    EXPECT_EQ(h.cardTexts().size(), 3) << "clearing the search shows every recording again";
}

// A take without words still shows as a card, saying so; cards read at the body size of the
// rest of the app.
TEST(HistoryList, ATakeWithoutWordsSaysSoAndCardsUseTheBodySize)
{
    History h;
    const QDateTime now = QDateTime::currentDateTime();
    h.store(1, now.addSecs(-60).toUTC(), QStringLiteral("Pick up the banana bread"));
    // A null text and one made only of whitespace are both takes without words. Being 120 and 180
    // seconds old, they come after the spoken take, as rows 1 and 2.
    h.store(2, now.addSecs(-120).toUTC(), QString());
    h.store(3, now.addSecs(-180).toUTC(), QStringLiteral(" \n\t "));
    h.showList();
    ASSERT_TRUE(h.root);
    struct Row
    {
        QString text;
        bool italic;
    };
    QList<Row> rows;
    for (QQuickItem *text : h.rig.findVisible("cardText")) {
        const QFont font = text->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), 17) << "the theme's body size, in the theme's units";
        rows << Row{text->property("text").toString(), font.italic()};
    }
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].text, "Pick up the banana bread");
    EXPECT_FALSE(rows[0].italic);
    for (int i : {1, 2}) {
        EXPECT_EQ(rows[i].text, "No transcription available") << i;
        EXPECT_TRUE(rows[i].italic) << i;
    }
    // A search that would match the placeholder's words leaves it unhighlighted.
    h.search(QStringLiteral("transcription"));
    for (QQuickItem *text : h.rig.findVisible("cardText"))
        EXPECT_FALSE(text->property("text").toString().contains("<span"))
            << text->property("text").toString().toStdString();
    // The search is cleared first so that the saved image shows all three cards again.
    h.search(QString());
    h.rig.saveBoth("history", "historyList", "noTranscription");
}

// The same tap has two meanings, depending on the manager's selecting flag: it pushes a route, or
// it adds and removes the recording's id in the selection.
TEST(HistoryList, ATapOpensTheRecordingOrTogglesItsSelection)
{
    History h;
    const RecordingMetadata stored = h.store(1, QDateTime::currentDateTimeUtc(), QStringLiteral("open me"));
    h.showList();
    // Has to be an assertion, since front() on an empty list is undefined.
    ASSERT_EQ(h.cards().size(), 1);

    h.rig.click(h.cards().front());
    h.rig.click(h.cards().front());
    RouteManager &routes = h.fixture.routeManager();
    ASSERT_EQ(routes.path().size(), 1) << "a second tap on the same card pushes nothing";
    ASSERT_TRUE(routes.path().back().recordingPayload.has_value());
    EXPECT_EQ(routes.path().back().recordingPayload->metadata.id, stored.id);

    // The path is emptied before selection mode starts, so the final check on it can only fail
    // through a tap made while selecting.
    routes.popToRoot();
    h.fixture.historyManager().setIsSelecting(true);
    h.rig.settle();
    EXPECT_TRUE(ScreenRig::isShown(h.rig.find("cardCheckmark")));
    h.rig.click(h.cards().front());
    EXPECT_TRUE(h.fixture.historyManager().selection().contains(stored.id));
    EXPECT_TRUE(h.rig.find("cardCheckmark")->property("isOn").toBool());
    h.rig.saveBoth("history", "historyList", "selecting");
    h.rig.click(h.cards().front());
    EXPECT_FALSE(h.fixture.historyManager().selection().contains(stored.id));
    EXPECT_TRUE(routes.path().isEmpty()) << "selection mode opens nothing";
}

TEST(HistoryList, ALongPressCopiesTheWholeTranscriptUntilTheFeedbackEnds)
{
    History h;
    // Longer than the 500 characters a card preview keeps, so copying the preview instead of the
    // stored text would be noticed.
    const QString longText = QString(600, QLatin1Char('x'));
    h.store(1, QDateTime::currentDateTimeUtc(), longText);
    h.store(2, QDateTime::currentDateTimeUtc().addSecs(-60), QStringLiteral("second"));
    // A full minute of feedback keeps the highlight up through the checks and both saved images.
    h.showList("HistoryContent { anchors.fill: parent; copyFeedbackMs: 60000 }");
    ASSERT_EQ(h.cards().size(), 2);
    // Cleared so that text left over from elsewhere cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();

    h.longPress(h.cards().front());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), longText) << "the whole text, not the preview";
    EXPECT_TRUE(h.root->property("copiedToClipboardIsDisplayed").toBool());
    EXPECT_TRUE(h.cards().front()->property("isCopyHighlighted").toBool());
    EXPECT_FALSE(h.cards().back()->property("isCopyHighlighted").toBool());
    h.rig.saveBoth("history", "historyList", "copied");

    // Leaving the screen ends the feedback rather than leaving it on for good.
    h.root->setVisible(false);
    // Checked with no wait in between: hiding the page has to end the feedback at once, well
    // before the 60000 ms are over.
    EXPECT_FALSE(h.root->property("copiedToClipboardIsDisplayed").toBool());
    EXPECT_EQ(h.root->property("copiedRowId").toString(), QString());

    h.root->setVisible(true);
    // Now short enough to run out by itself, which the last wait of this test depends on.
    h.root->setProperty("copyFeedbackMs", 5);
    h.fixture.historyManager().setIsSelecting(true);
    h.rig.settle();
    // A marker text: if the long press copied anything in selection mode, it would be replaced.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    h.longPress(h.cards().back());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched")) << "no copy in selection mode";
    h.fixture.historyManager().setIsSelecting(false);
    h.rig.settle();
    h.longPress(h.cards().back());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !h.root->property("copiedToClipboardIsDisplayed").toBool(); }, 30000));
}

TEST(HistoryFooter, TypingInTheSearchFieldSearchesTheHistory)
{
    History h;
    h.store(1, QDateTime::currentDateTimeUtc(), QStringLiteral("banana bread"));
    h.store(2, QDateTime::currentDateTimeUtc().addSecs(-60), QStringLiteral("dentist at noon"));
    // The content gets an explicit height because a Column positions its children one under the
    // other, and the footer needs room below the list.
    h.showList("Column { anchors.fill: parent; HistoryContent { width: parent.width; height: 700 } HistoryFooter { "
               "width: parent.width } }");
    ASSERT_TRUE(h.root);
    ASSERT_EQ(h.cards().size(), 2);
    h.rig.click("historySearchField");
    h.rig.type(QStringLiteral("dentist"));
    h.rig.settle();
    // No refresh is requested here, unlike in search(): typing alone has to set the manager's text
    // and narrow the cards.
    EXPECT_EQ(h.fixture.historyManager().searchText(), QStringLiteral("dentist"));
    EXPECT_EQ(h.cardTexts(), QStringList{QStringLiteral("dentist at noon")});
    h.rig.saveBoth("history", "historyFooter", "searching");
}
