// The statistics screen over a real database holding a year of generated recordings: the
// periods, the chart's bars, the cards, reset, a failing first load, the share image and
// every state for the gallery.
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "history/DatabaseManager.h"
#include "history/RecordingRow.h"
#include "history/StatsManager.h"
#include "models/ModelManager.h"
#include "shell/stores/ModeManager.h"
#include "ui/settings/StatsShare.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QImage>
#include <QUuid>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include "support/screens/WindowDriver.h"

#include <gtest/gtest.h>

#include <functional>

// In a static build nothing else refers to the QML modules' plugin classes, so the linker could
// drop them. These macros reference them, so that the engine can resolve `import Sonavra.Settings`
// and the foundation module in this test binary.
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_SettingsPlugin)

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// Values for one line of recording_stats. `when` has no default and must be set. The other
// defaults describe 10 words in 5 seconds, which is 120 words a minute, the same pace seedYear()
// uses.
struct Row
{
    QDateTime when;
    qint64 raw = 10;
    qint64 llm = 10;
    qint64 durationMs = 5000;
    QString mode = QStringLiteral("Email");
    QString voiceModel;
    QString languageModel;
    QString language = QStringLiteral("en");
};

// Sets only the time and the figures. Mode and language keep the defaults of Row, and both model
// names stay empty.
Row row(const QDateTime &when, qint64 raw = 10, qint64 llm = 10, qint64 durationMs = 5000)
{
    Row r;
    r.when = when;
    r.raw = raw;
    r.llm = llm;
    r.durationMs = durationMs;
    return r;
}

// Inserts straight into the table, without going through a recording or the StatsManager. The
// tests therefore add their rows before the view is loaded, so that the first load already counts
// them.
void addRows(DatabaseManager &database, const QList<Row> &rows)
{
    database.dbQueue().write([&](Database &db) {
        for (const Row &r : rows) {
            Statement s = db.prepare(
                "INSERT INTO recording_stats (recordingId, datetime, modeName, voiceModelName, languageModelName, "
                "languageSelected, duration, rawResultWordCount, llmResultWordCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                "?)");
            // The values must follow the column order of the INSERT above. Each row gets a fresh
            // UUID, so equal rows still count as separate recordings. The casts settle on
            // std::int64_t because qint64 is `long long`, which is a different type where
            // std::int64_t is `long`.
            s.bindAll(QUuid::createUuid().toRfc4122(), recordingRow::dateText(r.when), r.mode, r.voiceModel,
                      r.languageModel, r.language, std::int64_t(r.durationMs), std::int64_t(r.raw),
                      std::int64_t(r.llm));
            s.execute();
        }
    });
}

// Turns the event loop and settles the rig until `done` holds or 30 seconds have passed. `done`
// runs many times, so it must only look and not change anything. It is asked once more at the end,
// so a condition met in the last round still counts.
bool waitFor(const std::function<bool()> &done, ScreenRig &rig)
{
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        rig.settle();
    }
    return done();
}

// The fixture is declared before the rig, so it is built first and destroyed last: the managers
// and the database outlive the QML items that read them. `root` stays null until open() or a test
// loads the view.
struct Stats
{
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;
    QString voiceModel;

    Stats() { rig.addImport("Sonavra.Settings"); }

    // A year of dictation, every day but each third, an hour before now and then back by days;
    // the spoken words change from day to day and the language model writes a fifth more.
    void seedYear()
    {
        // The first voice model in the list stands for a known one. Its display name is what the
        // rows store, and the usage card is later compared with the same text.
        for (const Model &model : fixture.modelManager().allModels()) {
            if (model.type == ModelType::voice) {
                voiceModel = model.displayName();
                break;
            }
        }
        // Only "Email" is handed to the mode manager. "Gone" appears in the rows alone, which
        // makes it a mode that has statistics but no longer exists.
        Mode email;
        email.name = QStringLiteral("Email");
        email.iconName = QStringLiteral("envelope.fill");
        fixture.modeManager().setModes({email});
        QList<Row> rows;
        const QDateTime now = QDateTime::currentDateTime().addSecs(-3600);
        for (int day = 0; day < 365; ++day) {
            // Skips days 2, 5, 8 and so on up to 362, which is 121 of 365 and leaves 244 rows. The
            // gaps mean that some days have no recording at all.
            if (day % 3 == 2)
                continue;
            Row r;
            r.when = now.addDays(-day);
            // Gives 20 to 99 words, never zero, so later divisions by the word total are sound.
            // Day 0 has 20 words, day 1 has 57, and day 3 has 20 + 111 % 80 = 51.
            r.raw = 20 + (day * 37) % 80;
            // Integer division rounds down: 57 words become 342 / 5 = 68, slightly less than a
            // fifth more. The expected percentage is for this reason worked out from the totals
            // and not written as 20.
            r.llm = r.raw * 6 / 5;
            r.durationMs = r.raw * 500; // 120 words a minute
            // The deleted mode only from the second week on, so that "Email" leads every period
            // whatever the weekday and hour the test runs at.
            r.mode = day % 4 == 0 && day >= 7 ? QStringLiteral("Gone") : QStringLiteral("Email");
            // In the newest week only day 0 falls to the retired model, as day 5 is skipped. The
            // known model has the larger share and comes first in the usage card.
            r.voiceModel = day % 5 == 0 ? QStringLiteral("Retired Model") : voiceModel;
            r.languageModel = day % 2 == 0 ? QStringLiteral("Local Llama") : QString();
            // Days with a remainder of 2 are skipped above, so the kept days alternate: 0 is "de",
            // 1 is "en", 3 is "de", 4 is "en". Even the shortest period thus holds two languages,
            // which the ranking card needs.
            r.language = day % 3 == 0 ? QStringLiteral("de") : QStringLiteral("en");
            rows.append(r);
        }
        addRows(fixture.database(), rows);
    }

    // True only if the view was created, left its loading state in time and the manager really
    // loaded. The check of `root` comes first because the wait reads a property through it. The
    // view's `time` is fixed to 1 June 2026, 21:00 (JavaScript counts months from 0), while the
    // seeded rows follow the real clock.
    bool open()
    {
        root = rig.load("StatsView { anchors.fill: parent; time: new Date(2026, 5, 1, 21, 0) }");
        return root && waitFor([this] { return !root->property("loading").toBool(); }, rig)
               && fixture.statsManager().hasLoaded();
    }
    // Reads the property straight from the found item, so the name must exist in the loaded view.
    QString text(const char *name) { return rig.find(name)->property("text").toString(); }
    bool shown(const char *name) { return ScreenRig::isShown(rig.find(name)); }
    // Changing the period starts a load, so the figures are read only after `loading` has dropped
    // and the layout has settled. A timeout is not reported here; it shows up in the checks that
    // follow.
    void pick(const char *segment)
    {
        rig.click(segment);
        waitFor([&] { return !root->property("loading").toBool(); }, rig);
        rig.settle();
    }
    QStringList texts(const char *name, const char *child)
    {
        QStringList out;
        for (QQuickItem *item : rig.findVisible(name))
            out << item->findChild<QQuickItem *>(child)->property("text").toString();
        return out;
    }
};

// Walks the visual tree through childItems(), not the QObject tree, because delegates made by a
// repeater are visual children of an item without having to be its QObject children. Matches come
// depth first in child order, which the checks on the first and second row rely on. The starting
// item itself is not tested.
QList<QQuickItem *> itemsUnder(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            found << child;
        found << itemsUnder(child, name);
    }
    return found;
}

// Gives the first match in the order of itemsUnder(), or null when there is none.
QQuickItem *itemUnder(QQuickItem *item, const QString &name)
{
    const QList<QQuickItem *> found = itemsUnder(item, name);
    return found.isEmpty() ? nullptr : found.first();
}

qint64 sum(const QList<StatsWordBucket> &buckets)
{
    qint64 total = 0;
    for (const StatsWordBucket &b : buckets)
        total += b.words;
    return total;
}

} // namespace

// Compares what the view shows with the manager's own summary and buckets, period by period. The
// checks after the loop need all time to be the last period, since they read the view as the loop
// left it.
TEST(StatsView, EachPeriodShowsItsFiguresCardsAndBars)
{
    Stats s;
    s.seedYear();
    ASSERT_TRUE(s.open());
    StatsManager &manager = s.fixture.statsManager();
    const struct
    {
        const char *segment;
        const char *state;
    } periods[] = {{"weekSegment", "week"}, {"monthSegment", "month"}, {"allTimeSegment", "allTime"}};
    for (const auto &p : periods) {
        SCOPED_TRACE(p.state);
        // The view opens on the week, so only the other two periods need a click.
        if (std::string(p.segment) != "weekSegment")
            s.pick(p.segment);
        // Taken anew in each round, because the summary belongs to the period just picked.
        const StatsSummary summary = manager.summary();
        // Stops the test before the percentage below divides by the word total. With at least one
        // seeded row that total is 20 or more.
        ASSERT_GT(summary.recordingCount, 0);
        EXPECT_TRUE(s.shown("statsSections"));
        EXPECT_EQ(s.rig.find("wordsTotal")->property("value").toString(), QLocale().toString(summary.rawWords));
        // 120 words a minute: speaking takes a third of the typing time.
        EXPECT_EQ(s.text("wordsPerMinute"), "120");
        // Typing is taken as 40 words a minute, or 1.5 seconds a word. Speaking at 120 takes a
        // third of that, so two thirds are saved. For 1200 words, typing takes 1800 seconds, 1200
        // of them are saved, and the card reads 20.
        EXPECT_EQ(s.text("minutesSaved"), QLocale().toString(qRound64(summary.rawWords * 1.5 * 2 / 3 / 60.0)));
        EXPECT_EQ(s.text("modeName"), "Email");
        // One bar per bucket, whose words add up to the period's words.
        EXPECT_EQ(s.rig.findVisible("chartBar").size(), manager.wordBuckets().size());
        EXPECT_EQ(sum(manager.wordBuckets()), summary.rawWords);
        EXPECT_TRUE(s.shown("timeSavedCard"));
        EXPECT_TRUE(s.shown("wordsChangedCard"));
        // Days 0, 1, 3, 4 and 6 together turn 298 words into 356, which is 19.46 percent more and
        // rounds to 19.
        const qint64 percent = qRound64(100.0 * (summary.llmWords - summary.rawWords) / summary.rawWords);
        EXPECT_EQ(itemUnder(s.rig.find("wordsChangedCard"), "comparisonTitle")->property("text").toString(),
                  QString("Sonavra added %1% more words").arg(percent));
        EXPECT_TRUE(s.shown("topLanguages"));
        EXPECT_EQ(s.shown("comparisonBadge"), std::string(p.state) != "allTime");
        s.rig.saveBoth("settings", "statsView", p.state);
    }
    // All time is still picked here, and a year of rows is grouped by month.
    EXPECT_EQ(manager.bucketComponent(), StatsBucketUnit::month);
    // A mode that is gone shows the dashed square, dimmed; the one that exists its own symbol.
    QStringList icons;
    for (QQuickItem *row : s.rig.findVisible("modeRow"))
        icons << itemUnder(row, "modeIcon")->property("name").toString();
    EXPECT_EQ(icons, QStringList({"envelope.fill", "square.dashed"}));
    // The voice model card: a known model gets its provider's logo, a retired one the chip.
    const QList<QQuickItem *> voiceRows = itemsUnder(s.rig.find("topVoiceModels"), "usageRow");
    // Must hold before the rows are indexed below: one row for the known model, one for the
    // retired one.
    ASSERT_EQ(voiceRows.size(), 2);
    EXPECT_EQ(itemUnder(voiceRows[0], "usageName")->property("text"), s.voiceModel);
    EXPECT_NE(itemUnder(voiceRows[0], "logoBadge"), nullptr);
    EXPECT_TRUE(ScreenRig::isShown(itemUnder(voiceRows[1], "symbolBadge")));
    // Languages are ranked 1, 2 in the manager's order.
    QStringList ranks;
    for (QQuickItem *row : itemsUnder(s.rig.find("topLanguages"), "usageRow"))
        ranks << itemUnder(row, "rankBadge")->property("text").toString();
    EXPECT_EQ(ranks, QStringList({"1", "2"}));
}

TEST(StatsView, TheCardsAndTheChartHoldFromANarrowToAWideWindow)
{
    Stats s;
    s.seedYear();
    ASSERT_TRUE(s.open());
    s.pick("allTimeSegment"); // the longest axis labels
    const struct
    {
        QSize size;
        const char *state;
    } windows[] = {{{330, 520}, "narrow"}, {{1000, 800}, "wide"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.state);
        s.rig.resize(w.size);
        s.rig.settle();
        QQuickItem *sections = s.rig.find("statsSections");
        ASSERT_TRUE(sections);
        // Scene coordinates make items at different depths comparable with each other and with the
        // window. The half pixel allowed in the checks absorbs fractional layout positions.
        const QRectF frame = sections->mapRectToScene(QRectF(0, 0, sections->width(), sections->height()));
        EXPECT_LE(frame.right(), w.size.width() + 0.5);
        // Every card lies inside the column of cards, and every text inside its card.
        for (QQuickItem *card : sections->childItems()) {
            // Hidden cards take no part in the layout check, as their geometry says nothing about
            // what is on screen.
            if (!card->isVisible())
                continue;
            const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            EXPECT_LE(box.right(), frame.right() + 0.5) << card->objectName().toStdString();
            EXPECT_GE(box.left(), frame.left() - 0.5) << card->objectName().toStdString();
        }
        QQuickItem *chart = s.rig.find("statsWordsChart");
        ASSERT_TRUE(chart);
        const QRectF plot = chart->mapRectToScene(QRectF(0, 0, chart->width(), chart->height()));
        for (QQuickItem *label : s.rig.findVisible("axisLabel")) {
            // Uses the implicit width, the room the text itself asks for. A label squeezed or cut
            // to a smaller width would pass if its actual width were measured.
            const QRectF box = label->mapRectToScene(QRectF(0, 0, label->implicitWidth(), label->height()));
            EXPECT_LE(box.right(), plot.right() + 0.5) << label->property("text").toString().toStdString();
        }
        s.rig.saveBoth("settings", "statsView", QString::fromLatin1(w.state));

        // The cards below the fold, dragged into view by hand: the words chart and the usage
        // cards after it.
        QObject *scroll = s.rig.find("statsScroll");
        const sonavra::test::WindowDriver ui(&s.rig.window());
        // Each drag starts at four fifths of the height and ends at half of it, so both ends stay
        // inside the window. At 520 pixels that is from 416 up to 260.
        const QPointF from(w.size.width() / 2.0, w.size.height() * 0.8);
        // Drags until the item's top is within 60 pixels of the window's top or above it. It gives
        // up after 20 drags, or sooner when a drag no longer moves the content, which happens for
        // cards too near the end to reach the top.
        const auto dragUntil = [&](QQuickItem *item) {
            for (int i = 0; i < 20 && item->mapToScene(QPointF(0, 0)).y() > 60; ++i) {
                const double before = scroll->property("contentY").toDouble();
                ui.drag(from, from - QPointF(0, w.size.height() * 0.3));
                // The content can glide on after the release. Waiting for `moving` to drop makes
                // the position below final and keeps the next press from landing on moving
                // content.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        s.rig.settle();
                        return !scroll->property("moving").toBool();
                    },
                    30000));
                if (scroll->property("contentY").toDouble() == before)
                    break; // at the end
            }
        };
        dragUntil(chart);
        s.rig.saveBoth("settings", "statsView", QString::fromLatin1(w.state) + "-chart");
        // value(0) gives null for an empty list, so the usage picture is simply left out when no
        // row is visible.
        if (QQuickItem *usage = s.rig.findVisible("usageRow").value(0)) {
            dragUntil(usage);
            s.rig.saveBoth("settings", "statsView", QString::fromLatin1(w.state) + "-usage");
        }
        // Both window sizes share one view, so the scroll position is put back before the next
        // round measures from the top.
        scroll->setProperty("contentY", 0);
    }
}

TEST(StatsView, TouchingABarShowsItsCountAndAnotherPeriodClearsIt)
{
    Stats s;
    s.seedYear();
    s.rig.resize({390, 1400}); // the chart in view without scrolling
    ASSERT_TRUE(s.open());
    s.pick("monthSegment");
    QList<QQuickItem *> bars = s.rig.findVisible("chartBar");
    ASSERT_FALSE(bars.isEmpty());
    // The last bar belongs to the last bucket, whose word count is compared with the callout
    // below.
    QQuickItem *last = bars.last();
    s.rig.click(last);
    s.rig.settle();
    ASSERT_TRUE(s.shown("selectionLine"));
    EXPECT_TRUE(s.shown("averageLine"));
    const qint64 words = s.fixture.statsManager().wordBuckets().last().words;
    EXPECT_EQ(s.text("calloutText"), QString("%1 words").arg(QLocale().toString(words)));
    EXPECT_EQ(s.rig.findVisible("selectedBar").size(), 1);
    s.rig.saveBoth("settings", "statsView", "barSelected");
    // A selection refers to a bar of the old buckets, which mean nothing in the new period, so
    // both the line and the marked bar must go.
    s.pick("weekSegment");
    EXPECT_FALSE(s.shown("selectionLine"));
    EXPECT_TRUE(s.rig.findVisible("selectedBar").isEmpty());
}

// The inner block ends the first fixture and view before the second pair is built, so the empty
// database and the one with an old row never exist together.
TEST(StatsView, EmptyPeriodsNameThePeriodUnlessThereAreNoStatsAtAll)
{
    {
        Stats s;
        ASSERT_TRUE(s.open());
        EXPECT_TRUE(s.shown("statsEmpty"));
        EXPECT_EQ(s.rig.find("statsEmpty")->property("subtitle"), "No recordings yet");
        EXPECT_FALSE(s.rig.find("statsScroll")->property("interactive").toBool());
        s.rig.saveBoth("settings", "statsView", "noStats");
    }
    Stats s;
    // At 45 days old, the row lies outside both the 7 and the 30 day period. Statistics exist,
    // then, and the message must name the empty period.
    addRows(s.fixture.database(), {row(QDateTime::currentDateTime().addDays(-45))});
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.rig.find("statsEmpty")->property("subtitle"), "No recordings in the last 7 days");
    s.rig.saveBoth("settings", "statsView", "emptyWeek");
    s.pick("monthSegment");
    EXPECT_EQ(s.rig.find("statsEmpty")->property("subtitle"), "No recordings in the last 30 days");
}

// The row has 40 words in 60 seconds, and typing 40 words at 1.5 seconds each also takes 60, so
// nothing is saved. Spoken and written counts are both 40, so there is no change in words to show
// either.
TEST(StatsView, NothingSavedReadsZeroMinutesAndTheCardsStayAway)
{
    Stats s;
    // Speaking as slowly as typing: 40 words in a minute.
    addRows(s.fixture.database(), {row(QDateTime::currentDateTime().addSecs(-600), 40, 40, 60000)});
    ASSERT_TRUE(s.open());
    EXPECT_EQ(s.text("minutesSaved"), "0");
    EXPECT_EQ(s.text("minutesCaption"), "Minutes saved");
    EXPECT_FALSE(s.shown("timeSavedCard"));
    EXPECT_FALSE(s.shown("wordsChangedCard"));
    EXPECT_FALSE(s.shown("topLanguages")); // one language alone is no ranking
    EXPECT_FALSE(s.shown("averageLine"));  // one bar has no average
    s.rig.saveBoth("settings", "statsView", "nothingSaved");
}

// The user is told the stats could not be read, never the database's own message.
TEST(StatsView, AFailedFirstLoadSaysSoWithoutTheDatabasesMessage)
{
    Stats s;
    // Renaming a column leaves the table in place but makes a query that names the column fail
    // with a real database error. It must happen before the view is loaded, so that the first load
    // meets it.
    s.fixture.database().dbQueue().write(
        [](Database &db) { db.execute("ALTER TABLE recording_stats RENAME COLUMN languageModelName TO renamedAway"); });
    // Loaded directly, because open() counts a load that did not succeed as a failure.
    s.root = s.rig.load("StatsView { anchors.fill: parent }");
    ASSERT_TRUE(s.root);
    ASSERT_TRUE(waitFor([&] { return s.shown("statsLoadError"); }, s.rig));
    EXPECT_FALSE(s.fixture.statsManager().hasLoaded());
    EXPECT_EQ(s.rig.find("statsLoadError")->property("title").toString(), "Couldn't load your stats");
    // Items without a `text` property yield an empty string and pass, so every descendant can be
    // checked without sorting out the text items.
    for (QQuickItem *text : s.rig.find("statsLoadError")->findChildren<QQuickItem *>())
        EXPECT_FALSE(text->property("text").toString().contains("languageModelName")) << "no SQL on screen";
    // A failed load must not look like an account without recordings.
    EXPECT_FALSE(s.shown("statsEmpty"));
    s.rig.saveBoth("settings", "statsView", "loadFailed");
}

TEST(StatsView, ResetAsksFirstThenEmptiesTheStatsButKeepsRecordings)
{
    Stats s;
    s.seedYear();
    ASSERT_TRUE(s.open());
    // The menu's "Reset Stats" sets the flag; the confirmation comes up before anything is erased.
    s.root->setProperty("resetStatsConfirmationIsPresented", true);
    s.rig.settle();
    ASSERT_NE(s.rig.find("resetStatsAlert"), nullptr);
    EXPECT_EQ(s.rig.find("resetStatsAlert")->property("title"), "Reset Stats?");
    s.rig.saveBoth("settings", "statsView", "resetConfirmation");
    s.rig.click("cancelReset");
    s.rig.settle();
    EXPECT_GT(s.fixture.statsManager().summary().recordingCount, 0);
    // Setting the flag brings the alert up a second time only if cancelling has cleared it, since
    // writing an unchanged value to a QML property signals nothing.
    s.root->setProperty("resetStatsConfirmationIsPresented", true);
    s.rig.settle();
    s.rig.click("confirmReset");
    ASSERT_TRUE(waitFor([&] { return s.shown("statsEmpty"); }, s.rig));
    // This wording, unlike the one naming a period, shows that the statistics are gone altogether
    // and not just those of the week.
    EXPECT_EQ(s.rig.find("statsEmpty")->property("subtitle"), "No recordings yet");
}

TEST(StatsView, ShareRendersA1080PixelPng)
{
    Stats s;
    s.seedYear();
    ASSERT_TRUE(s.open());
    QQuickItem *hero = s.rig.find("statsHeroCard");
    s.rig.click("shareButton");
    // Waits for either outcome, so a failed render ends the wait at once and its error text is
    // reported by the next check instead of a bare timeout.
    ASSERT_TRUE(waitFor(
        [&] { return !hero->property("lastShareImage").isNull() || hero->property("shareError") != ""; }, s.rig));
    EXPECT_EQ(hero->property("shareError").toString(), "");
    const QByteArray png = hero->property("lastShareImage").toByteArray();
    // Checks the first four bytes of the PNG signature. The hex escape ends at the P, which is no
    // hex digit.
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    EXPECT_EQ(image.size(), QSize(1080, 1351));
    EXPECT_EQ(StatsShare::pixelSize(), QSize(1080, 1351));
    // Square corners: the sky reaches the very corner pixel.
    EXPECT_GT(qAlpha(image.pixel(0, 0)), 200);
    // Nothing of the render is left in the window.
    EXPECT_TRUE(s.rig.findAll("watermark").size() == 1 || s.rig.findAll("watermark").isEmpty());
    image.save(ScreenRig::screensDir() + "/settings/statsShareImage-week-light.png");
}
