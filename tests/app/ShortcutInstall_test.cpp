/*
 * Drives the real QML application window with synthetic mouse input to test the walkthrough that
 * the settings screen's shortcut row opens. A Program writes the device model into the settings,
 * completes onboarding and loads the window, in that order, and its helpers then click, swipe and
 * wait until the screen stack and the cards stand still. The device model decides which of two
 * card series is expected, and the tests compare the step, the pager, the progress bar and the
 * cards with that list. Screen pictures are saved along the way in light and dark, so the shared
 * Theme singleton is put back to light afterwards.
 */
#include "support/state/StateFixture.h"
#include "support/screens/WindowDriver.h"

#include "shell/stores/OnboardingManager.h"
#include "shell/stores/RouteManager.h"
#include "ui/components/Theme.h"
#include "ui/onboarding/DeviceModel.h"
#include "ui/onboarding/SystemSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Static QML plugins are registered by these macros; without a reference the linker may drop them,
// and the imports in the loaded QML would then not resolve.
Q_IMPORT_QML_PLUGIN(Sonavra_HomePlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)

using namespace sonavra;
using sonavra::test::StateFixture;
using sonavra::test::WindowDriver;

namespace {

// The order matters: a name's index is the step at which its card is expected. This series has
// seven cards, with selectToggle at index 3.
const QStringList kActionButtonSeries = {"addShortcut",       "systemSettings", "swipeList",        "selectToggle",
                                         "learnActionButton", "learnKeyboard",  "learnLiveActivity"};
// Nine cards, with selectToggle at index 5. The tests tell the two series apart by the address of
// the list, so pass these objects by reference or pointer and never as copies.
const QStringList kControlCenterSeries = {"addShortcut",        "editControls",   "addControl",
                                          "pickShortcut",       "assignShortcut", "selectToggle",
                                          "learnControlCenter", "learnKeyboard",  "learnLiveActivity"};

// Where an illustration runs out of its card: the shown items under each of the card's content
// areas (clipped by the clipping items inside the illustration, not by the card) that reach
// above that area (under the caption's text) or below it (cut off), by more than a pixel, as
// "name: rect". Sideways the pictures may run off the card, as a shifted phone does.
// Only what draws counts: a holder may be larger than the picture in it.
QStringList overflowsOf(QQuickItem *card)
{
    // The Action-button diagram stands lower than its card, its foot cut off by the card.
    static const QStringList designedToRunOff = {QStringLiteral("phoneDiagram")};
    QStringList out;
    for (QQuickItem *area : WindowDriver::allIn(card, QStringLiteral("instructionContent"))) {
        if (!WindowDriver::isShown(area))
            continue;
        // One pixel of slack on each side absorbs rounding: for an area from 100 to 300, a picture
        // ending at 300.8 passes and one ending at 302 is reported.
        QRectF bounds = area->mapRectToScene(QRectF(0, 0, area->width(), area->height())).adjusted(-1, -1, 1, 1);
        // Above the content area the picture may reach into the caption's inset, not its text.
        QQuickItem *caption = WindowDriver::shownIn(area->parentItem(), QStringLiteral("instructionTitle"));
        // A caption with text moves the upper limit to the bottom of its lines. contentHeight is
        // used because the text item itself can be taller than what is written in it. With an
        // empty caption the area's own top stays the limit.
        if (caption && !caption->property("text").toString().isEmpty())
            bounds.setTop(
                caption->mapRectToScene(QRectF(0, 0, caption->width(), caption->property("contentHeight").toReal()))
                    .bottom());
        // A part laid under a fade dissolves towards that edge on purpose: past that edge it may run.
        const auto isFade = [](QQuickItem *item) {
            // The QML engine appends a generated suffix to the class name of a type written in
            // QML, so only the beginning can be compared.
            return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("FadeEdge"));
        };
        // A std::function, because the lambda has to call itself by name. The clip and the two
        // fade flags are passed by value: what is found at one item reaches its descendants but
        // not its siblings.
        std::function<void(QQuickItem *, QRectF, bool, bool)> walk = [&](QQuickItem *item, QRectF clip, bool topFades,
                                                                         bool bottomFades) {
            // Returning here skips the whole subtree, which is right for hidden and transparent
            // items because children inherit both states.
            if (!item->isVisible() || item->opacity() <= 0.01 || isFade(item)
                || designedToRunOff.contains(item->objectName()))
                return;
            // Judges just the part left after the clips of the ancestors. A picture 200 high
            // inside a clipping item 150 high counts as 150, and one wholly clipped away becomes
            // an empty rectangle that the size test below drops.
            const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).intersected(clip);
            const bool draws = item->flags().testFlag(QQuickItem::ItemHasContents);
            if (item != area && draws && rect.width() > 0.5 && rect.height() > 0.5
                && ((!topFades && rect.top() < bounds.top()) || (!bottomFades && rect.bottom() > bounds.bottom()))) {
                const QString name = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                                  : item->objectName();
                out << QStringLiteral("%1: %2,%3 %4x%5")
                           .arg(name)
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(rect.width())
                           .arg(rect.height());
                return; // one line for a whole overflowing part
            }
            // The clip of the area itself is left out: it would cut each rectangle to the area,
            // and no overflow could ever be found.
            if (item->clip() && item != area)
                clip = clip.intersected(rect);
            // Fades are collected in a pass of their own before any child is visited, because a
            // fade often follows the picture it covers in the child order. With a single pass the
            // picture would be measured before its fade was known.
            for (QQuickItem *child : item->childItems()) {
                if (isFade(child) && child->isVisible()) {
                    if (child->property("fromBottom").toBool())
                        bottomFades = true;
                    else
                        topFades = true;
                }
            }
            for (QQuickItem *child : item->childItems())
                walk(child, clip, topFades, bottomFades);
        };
        // The starting rectangle reaches a million pixels in each direction, so nothing is clipped
        // until a clipping item is met.
        walk(area, QRectF(-1e6, -1e6, 2e6, 2e6), false, false);
    }
    return out;
}

// The program's own window after onboarding, with the device model the settings hold.
struct Program
{
    // An empty model leaves the key unset. Both the key and the finished onboarding have to be in
    // place before load(), since the window is built from that state. The window is null when
    // loading fails, which the tests check first.
    explicit Program(const QString &deviceModel)
    {
        if (!deviceModel.isEmpty())
            fixture.defaults().setValue(DeviceModel::kKey, deviceModel);
        fixture.onboardingManager().completeOnboarding();
        window = qobject_cast<QQuickWindow *>(fixture.load(QStringLiteral("qrc:/Sonavra/App/qml/Main.qml")));
        stack = WindowDriver(window).rootScreen();
    }
    // Theme is one object for the whole process, so a scheme left dark would carry over into the
    // next Program.
    ~Program() { Theme::instance()->setDark(false); }

    // The current item of the stack view. It changes as soon as a push or pop begins, so the waits
    // below also look at the stack's busy property.
    QQuickItem *top() const { return stack->property("currentItem").value<QQuickItem *>(); }
    QString topName() const { return top() ? top()->objectName() : QString(); }

    void click(QQuickItem *item)
    {
        // A fatal assertion returns from this function alone; the failure is recorded and the
        // caller carries on.
        ASSERT_TRUE(item);
        WindowDriver(window).click(item);
    }

    // Home → settings → the "Shortcut" row, as a user gets there.
    void openWalkthrough()
    {
        // After dismiss() the settings are already on top, so the step from home is skipped and
        // the same call serves a first and a repeated visit.
        if (topName() != "settingsView")
            click(stack->findChild<QQuickItem *>(QStringLiteral("settingsButton")));
        // Waiting for the name alone would be too early: during the transition the row is still
        // sliding, and a click aimed at its position could miss.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return topName() == "settingsView" && !stack->property("busy").toBool(); }, 30000));
        click(top()->findChild<QQuickItem *>(QStringLiteral("shortcutRow")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return topName() == "shortcutInstallView" && !stack->property("busy").toBool(); }, 30000))
            << "on " << topName().toStdString() << fixture.lastErrors().toStdString();
    }

    // The header's dismiss button, back to the settings.
    void dismiss()
    {
        // The button is found by its type, whose class name carries a generated suffix. If none is
        // found, the null pointer makes click() record the failure.
        QQuickItem *button = nullptr;
        for (QQuickItem *item : top()->findChildren<QQuickItem *>())
            if (QString::fromLatin1(item->metaObject()->className()).startsWith("CustomHeaderDismissButton"))
                button = item;
        click(button);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return topName() == "settingsView" && !stack->property("busy").toBool(); }, 30000));
    }

    QQuickItem *pages() const { return top()->findChild<QQuickItem *>(QStringLiteral("shortcutPages")); }
    int step() const { return top()->property("step").toInt(); }
    QObject *progress() const { return top()->findChild<QObject *>(QStringLiteral("progressBar")); }

    // The pages in their order in the series, each with its card.
    QList<QQuickItem *> cardPages() const
    {
        QList<QQuickItem *> found = WindowDriver::allIn(top(), QStringLiteral("shortcutPage"));
        // Sorted by the index property rather than by the order in the item tree, so that entry i
        // can be compared with name i of the series.
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        return found;
    }
    static QQuickItem *card(QQuickItem *page)
    {
        // The card is the item held by a loader, which is null until something is loaded. The page
        // itself must not be null.
        QQuickItem *loader = page->findChild<QQuickItem *>(QStringLiteral("shortcutCard"));
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    QQuickItem *shownButton() const
    {
        // value() yields null for a step out of range, so a wrong step ends in a null button and
        // not in an access past the end.
        QQuickItem *page = cardPages().value(step());
        return page ? page->findChild<QQuickItem *>(QStringLiteral("cardButton")) : nullptr;
    }

    // A finger drawn across the cards; negative dx swipes to the next card.
    void swipe(double dx)
    {
        QQuickItem *area = pages();
        // Starts near the edge the finger moves away from, to leave room for the whole stroke. In
        // an area 390 wide, dx = -260 runs from 312 to 52; dx = 260 runs from 78 to 338.
        const QPoint start =
            area->mapToScene(QPointF(area->width() * (dx < 0 ? 0.8 : 0.2), area->height() / 3)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        // Eight moves 16 ms apart make a drag the view can follow; for dx = -260 the offsets are
        // -32, -65, -97 and so on to -260. A press and release without them would be no drag.
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(window, start + QPoint(int(dx * i / 8), 0), 16);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(int(dx), 0), 16);
        settle();
    }
    // Until the cards stand still.
    void settle()
    {
        QObject *list = pages()->property("contentItem").value<QObject *>();
        // Compares the left edge of the page belonging to step() with that of the pager, within
        // half a pixel. A view resting on another card therefore times out and fails, even though
        // it no longer moves.
        const auto inPlace = [&] {
            QQuickItem *page = cardPages().value(step());
            return page && qAbs(page->mapToScene({0, 0}).x() - pages()->mapToScene({0, 0}).x()) < 0.5;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return list && !list->property("moving").toBool() && inPlace(); }, 30000));
        WindowDriver::settle();
    }

    void saveBoth(const QString &name, const QString &state)
    {
        // Colours go straight to the scheme: the picture shows where their animations end.
        const int motion = Theme::instance()->motion();
        // Must come before the first setDark(), or the pictures would catch colours halfway
        // through their animation.
        Theme::instance()->setMotion(0);
        for (const bool dark : {false, true}) {
            Theme::instance()->setDark(dark);
            WindowDriver::settle();
            StateFixture::saveScreen(window, QStringLiteral("settings"),
                                     name + '-' + state + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        // Back to light while motion is still 0, so this change is immediate too; the earlier
        // motion value returns last.
        Theme::instance()->setDark(false);
        Theme::instance()->setMotion(motion);
    }

    // Declared first, so it exists before the constructor body uses it. The two pointers below are
    // plain references into the loaded scene, and Program deletes neither.
    StateFixture fixture;
    QQuickWindow *window = nullptr;
    QQuickItem *stack = nullptr;
};

} // namespace

TEST(ShortcutInstall, TheSettingsRowOpensTheSeriesOfTheDeviceModelAndSwipesMoveThroughIt)
{
    struct Case
    {
        const char *deviceModel;
        // A reference, because the checks further down compare its address with those of the two
        // constants.
        const QStringList &series;
        // Prefix of the saved pictures. A null value also sends the case down the short branch,
        // which tests rereading the setting in place of swiping through the cards.
        const char *gallery;
    };
    const Case cases[] = {
        {"", kControlCenterSeries, "shortcutInstallControlCenter"}, // the machine's own name
        {"iPhone17,1", kActionButtonSeries, "shortcutInstallActionButton"},
        {"iPhone15,2", kControlCenterSeries, nullptr}, // a phone without the button
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deviceModel);
        Program program{QString::fromLatin1(c.deviceModel)};
        ASSERT_TRUE(program.window) << program.fixture.lastErrors().toStdString();
        program.openWalkthrough();
        // The path holds the settings and the walkthrough; after the dismissal below it is back to
        // 1.
        EXPECT_EQ(program.fixture.routeManager().depth(), 2);
        EXPECT_EQ(program.fixture.routeManager().path().back().kind, Route::Case::shortcutInstall);

        QQuickItem *view = program.top();
        EXPECT_EQ(view->findChild<QObject *>(QStringLiteral("headerTitle"))->property("text"), "Shortcut");
        const QList<QQuickItem *> pages = program.cardPages();
        ASSERT_EQ(pages.size(), c.series.size());
        EXPECT_EQ(program.progress()->property("total").toInt(), c.series.size());
        EXPECT_LT(program.progress()->property("subprogress").toDouble(), 0) << "no sub-progress";
        if (!c.gallery) {
            // The setting is read each time the screen opens, and only then.
            program.fixture.defaults().setValue(DeviceModel::kKey, QStringLiteral("iPhone16,1"));
            // The open screen keeps the nine cards of iPhone15,2 although the key now names
            // iPhone16,1; after closing and opening again there are seven. The pages are fetched
            // anew because the earlier list belongs to the closed screen.
            EXPECT_EQ(program.cardPages().size(), c.series.size());
            program.dismiss();
            program.openWalkthrough();
            EXPECT_EQ(program.cardPages().size(), kActionButtonSeries.size());
            EXPECT_EQ(program.progress()->property("total").toInt(), kActionButtonSeries.size());
            continue;
        }

        for (int shown = 0; shown < c.series.size(); ++shown) {
            SCOPED_TRACE(c.series[shown].toStdString());
            if (shown > 0)
                program.swipe(-260);
            ASSERT_EQ(program.step(), shown);
            EXPECT_EQ(view->property("currentStep").toString(), c.series[shown]);
            EXPECT_EQ(program.pages()->property("currentIndex").toInt(), shown);
            EXPECT_EQ(program.progress()->property("current").toInt(), shown);
            // Only the card on screen plays, and the add-shortcut card never does.
            for (int i = 0; i < pages.size(); ++i) {
                QQuickItem *card = Program::card(pages[i]);
                ASSERT_TRUE(card) << i;
                // At shown = 0 every card is expected to stand still, since the first one is
                // addShortcut; at shown = 1 only the card at index 1 plays.
                EXPECT_EQ(card->property("isAnimating").toBool(), i == shown && c.series[i] != "addShortcut")
                    << c.series[i].toStdString();
            }
            if (c.gallery)
                program.saveBoth(QString::fromLatin1(c.gallery), c.series[shown]);
        }

        // The keyboard card starts where this series' hardware does.
        QQuickItem *keyboard = Program::card(pages[c.series.indexOf("learnKeyboard")]);
        EXPECT_EQ(keyboard->property("hardware").toBool(), &c.series == &kActionButtonSeries);
        if (&c.series == &kControlCenterSeries) {
            // Index 1 is editControls in this series.
            EXPECT_FALSE(Program::card(pages[1])->property("showsSonaButton").toBool());
        }

        // Back one card, past the last one nothing.
        program.swipe(-260);
        // With nine cards the step stays at 8 after the extra swipe, and the swipe back brings it
        // to 7.
        EXPECT_EQ(program.step(), c.series.size() - 1);
        program.swipe(260);
        EXPECT_EQ(program.step(), c.series.size() - 2);
        EXPECT_EQ(program.progress()->property("current").toInt(), c.series.size() - 2);

        // Dismiss pops back to the settings; the next visit starts at the first card.
        program.dismiss();
        EXPECT_EQ(program.fixture.routeManager().depth(), 1);
        program.openWalkthrough();
        EXPECT_EQ(program.step(), 0);
        EXPECT_EQ(program.progress()->property("current").toInt(), 0);
    }
}

TEST(ShortcutInstall, TheCardButtonsCopyTheCommandAndOpenTheKeyboardSettingsWithoutMovingOn)
{
    for (const QStringList *series : {&kControlCenterSeries, &kActionButtonSeries}) {
        // Filled by the opener below through a reference, so it has to outlive the clicks of this
        // pass.
        QList<SystemSettings::Page> opened;
        SystemSettings::setOpener([&](SystemSettings::Page page) {
            opened << page;
            // Reports that nothing could be started, which lets the test check that the
            // walkthrough stays where it is in that case as well.
            return false;
        });
        Program program{series == &kActionButtonSeries ? QStringLiteral("iPhone16,2") : QString()};
        ASSERT_TRUE(program.window) << program.fixture.lastErrors().toStdString();
        program.openWalkthrough();
        // Both passes copy the same text, so without clearing, the second could pass on what the
        // first left behind.
        QGuiApplication::clipboard()->clear();

        // Only the two cards that ask for something have a button.
        const QList<QQuickItem *> pages = program.cardPages();
        for (int i = 0; i < pages.size(); ++i) {
            auto *buttons = pages[i]->findChild<QQuickItem *>(QStringLiteral("cardButtons"));
            ASSERT_TRUE(buttons);
            // Cards out of view count as visible too, so all pages can be checked from the first
            // step: indexes 0 and 5 are expected in the control centre series, 0 and 3 in the
            // other.
            EXPECT_EQ(buttons->isVisible(), (*series)[i] == "addShortcut" || (*series)[i] == "selectToggle") << i;
        }

        QQuickItem *copy = program.shownButton();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->property("text").toString(), "Copy Command");
        QQuickItem *command = pages.value(0)->findChild<QQuickItem *>(QStringLiteral("shortcutCommand"));
        ASSERT_TRUE(command);
        EXPECT_EQ(command->property("text").toString(), "sonavra-ios --intent toggle-recording");
        program.click(copy);
        // Polls instead of reading once, as the clipboard goes through the window system and the
        // text may arrive later.
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return QGuiApplication::clipboard()->text() == "sonavra-ios --intent toggle-recording"; }, 30000));
        EXPECT_EQ(program.step(), 0);
        EXPECT_EQ(program.progress()->property("current").toInt(), 0);

        // Moving the step moves the pages.
        const int selectToggle = int(series->indexOf("selectToggle"));
        // Set from outside, without a swipe, to show that the pager follows the property. settle()
        // has to come before the click, because the button travels with its page.
        program.top()->setProperty("step", selectToggle);
        program.settle();
        EXPECT_EQ(program.pages()->property("currentIndex").toInt(), selectToggle);
        QQuickItem *settings = program.shownButton();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->property("text").toString(), "Open Settings");
        program.click(settings);
        // Comparing whole lists also proves that one click called the opener exactly once.
        EXPECT_EQ(opened, QList<SystemSettings::Page>{SystemSettings::Page::shortcuts});
        EXPECT_EQ(program.step(), selectToggle) << "also when no settings program could be started";
        EXPECT_EQ(program.progress()->property("current").toInt(), selectToggle);
        // Takes the opener out before the list it refers to goes out of scope.
        SystemSettings::setOpener({});
    }
}

TEST(ShortcutInstall, EveryCardsIllustrationFitsItsCardFromTheNarrowestToAMaximisedWindow)
{
    const QSize sizes[] = {{330, 520}, {390, 844}, {1000, 800}};
    for (const QStringList *series : {&kControlCenterSeries, &kActionButtonSeries}) {
        Program program{series == &kActionButtonSeries ? QStringLiteral("iPhone16,2") : QString()};
        ASSERT_TRUE(program.window) << program.fixture.lastErrors().toStdString();
        // One Program serves all three sizes: the window is resized while the walkthrough is
        // closed, and the dismissal at the end of the pass makes the next visit begin at the first
        // card.
        for (const QSize size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
            program.window->resize(size);
            program.openWalkthrough();
            for (int shown = 0; shown < series->size(); ++shown) {
                SCOPED_TRACE((*series)[shown].toStdString());
                // Shortens the stroke in a narrow window: 330 gives 220, while 390 and 1000 both
                // give 260. The full 260 from four fifths of 330 would end 4 pixels from the edge.
                if (shown > 0)
                    program.swipe(-qMin(260, size.width() * 2 / 3));
                ASSERT_EQ(program.step(), shown);
                QQuickItem *page = program.cardPages().value(shown);
                QQuickItem *card = Program::card(page);
                ASSERT_TRUE(card);
                // Page and card are both mapped to scene coordinates, so they can be compared
                // whatever items lie between them.
                const QRectF pageRect = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
                const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
                EXPECT_TRUE(pageRect.adjusted(-1, -1, 1, 1).contains(cardRect))
                    << "card at " << cardRect.x() << "," << cardRect.y() << " " << cardRect.width() << "x"
                    << cardRect.height();
                // Comparing the joined text with an empty string makes a failure print each
                // overflowing part with its rectangle.
                EXPECT_EQ(overflowsOf(card).join(QStringLiteral("; ")).toStdString(), "");
                // The command and its button lie on the card below the tile, never over it.
                QQuickItem *buttons = page->findChild<QQuickItem *>(QStringLiteral("cardButtons"));
                QQuickItem *tile = card->findChild<QQuickItem *>(QStringLiteral("shortcutTile"));
                // Checked only where the card has a tile and the buttons are showing; hidden
                // buttons still have a rectangle, which would mean nothing here.
                if (buttons && buttons->isVisible() && tile) {
                    const QRectF tileRect = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
                    EXPECT_FALSE(buttons->mapRectToScene(QRectF(0, 0, buttons->width(), buttons->height()))
                                     .intersects(tileRect));
                }
                // The width becomes part of the name, as in shortcutInstall330 and
                // shortcutInstall1000; the middle size is measured but not pictured.
                if (size != QSize(390, 844))
                    program.saveBoth(QStringLiteral("shortcutInstall%1").arg(size.width()), (*series)[shown]);
            }
            program.dismiss();
        }
    }
}
