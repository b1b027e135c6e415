#include "support/state/StateFixture.h"
#include "support/screens/WindowDriver.h"

#include "recording/recorder/Recorder.h"
#include "shell/app/AppController.h"
#include "shell/bridge/Portal.h"
#include "shell/stores/OnboardingManager.h"
#include "shell/stores/RouteManager.h"
#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "shell/stores/ModeManager.h"
#include "ui/components/Theme.h"
#include "ui/state/StateValues.h"
#include "support/history/RecordingFixtures.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <cmath>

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

const QString kMain = QStringLiteral("qrc:/Sonavra/App/qml/Main.qml");

QQuickItem *rootItem(QObject *window)
{
    return WindowDriver(qobject_cast<QQuickWindow *>(window)).rootScreen();
}

// The program's window over the fixture's stores once onboarding is done: its root screen, the
// home stack; null when the window did not load.
QQuickItem *homeStack(StateFixture &fixture)
{
    fixture.onboardingManager().completeOnboarding();
    return rootItem(fixture.load(kMain));
}

QString text(QQuickItem *item, const char *name)
{
    QObject *child = item ? item->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
    return child ? child->property("text").toString() : QStringLiteral("<missing>");
}

// Free spots of the lowered history's band at the bottom of the window, beside and above the
// footer's controls.
const QPointF kLowerBand[] = {{40, 790}, {350, 790}, {195, 728}};

QObject *overlayOf(QQuickItem *stack)
{
    auto *home = stack->findChild<QQuickItem *>(QStringLiteral("homeView"));
    return home ? home->property("overlayManager").value<QObject *>() : nullptr;
}

// A drag up from `start` as a finger would; true once the history rests raised on screen.
// Halfway up the history is under the finger, wherever its layer was still springing to when the
// finger landed (the drag usually starts while the last lowering settles).
bool raiseHistory(const WindowDriver &ui, QObject *overlay, QPointF start)
{
    auto *layer = ui.window()->findChild<QQuickItem *>(QStringLiteral("historyLayer"));
    // Where the lowered history rests, once the window has laid it out.
    WindowDriver::waitFor([&] { return overlay->property("offsetY").toDouble() > 0; }, 30000);
    const double lowered = overlay->property("offsetY").toDouble();
    const QPoint from = start.toPoint();
    const int rise = 520, steps = 16;
    QTest::mousePress(ui.window(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps / 2; ++i)
        QTest::mouseMove(ui.window(), from - QPoint(0, rise * i / steps), 16);
    QCoreApplication::processEvents();
    EXPECT_NEAR(overlay->property("offsetY").toDouble(), lowered - rise / 2, 1.0)
        << "from (" << start.x() << ", " << start.y() << "): the history trails the finger";
    if (layer) {
        EXPECT_NEAR(layer->y(), lowered - rise / 2, 1.0) << "the layer is drawn where the finger holds it";
    }
    for (int i = steps / 2 + 1; i <= steps; ++i)
        QTest::mouseMove(ui.window(), from - QPoint(0, rise * i / steps), 16);
    QTest::mouseRelease(ui.window(), Qt::LeftButton, Qt::NoModifier, from - QPoint(0, rise), 20);
    WindowDriver::settle();
    const bool raised = layer
                        && WindowDriver::waitFor(
                            [&] {
                                return overlay->property("isExpandedDetent").toBool() && std::abs(layer->y()) < 0.5
                                       && WindowDriver::isShown(layer) && layer->opacity() > 0.99;
                            },
                            30000);
    if (!raised && layer)
        ADD_FAILURE() << "from (" << start.x() << ", " << start.y() << "): raised "
                      << overlay->property("isExpandedDetent").toBool() << ", offset "
                      << overlay->property("offsetY").toDouble() << ", layer at " << layer->y() << ", opacity "
                      << layer->opacity() << ", shown " << WindowDriver::isShown(layer);
    return raised;
}

WindowDriver::Match cardWith(const QString &text)
{
    return [text](QQuickItem *card) { return card->property("text").toString() == text; };
}

// Whether the item, or a part of it, holds the keyboard focus.
bool holdsFocus(const WindowDriver &ui, const QQuickItem *item)
{
    for (QQuickItem *node = ui.focused(); node; node = node->parentItem())
        if (node == item)
            return true;
    return false;
}

// The window as it is, in the light and in the dark scheme.
void saveBoth(const WindowDriver &ui, const QString &name)
{
    const bool wasDark = Theme::instance()->dark();
    // Colours go straight to the scheme: the picture shows where their animations end.
    const int motion = Theme::instance()->motion();
    Theme::instance()->setMotion(0);
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        WindowDriver::settle();
        StateFixture::saveScreen(ui.window(), "app", name + (dark ? "-dark" : "-light"));
    }
    Theme::instance()->setDark(wasDark);
    Theme::instance()->setMotion(motion);
}

} // namespace

TEST(RootScreenTest, SwitchesFromOnboardingToHomeWhenOnboardingCompletes)
{
    StateFixture fixture;
    QObject *window = fixture.load(kMain);
    ASSERT_TRUE(window) << fixture.lastErrors().toStdString();

    QQuickItem *item = rootItem(window);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "Onboarding");
    EXPECT_EQ(text(item, "welcomeTitle"), "Let's set up Sonavra");
    EXPECT_EQ(window->property("title").toString(), "Sonavra");
    saveBoth(WindowDriver(qobject_cast<QQuickWindow *>(window)), "root-onboarding");

    fixture.onboardingManager().completeOnboarding();
    QCoreApplication::processEvents();
    item = rootItem(window);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->objectName(), "Home");
    EXPECT_EQ(text(item, "modeSelectorName"), "Voice");
    fixture.recorder().setRecordingState(RecordingState::processing, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(item, "homeNotice") == "Processing..."; }, 30000));
    saveBoth(WindowDriver(qobject_cast<QQuickWindow *>(window)), "root-home");
}

TEST(RootScreenTest, CompletedOnboardingStartsAtHome)
{
    StateFixture fixture;
    QQuickItem *item = homeStack(fixture);
    ASSERT_TRUE(item) << fixture.lastErrors().toStdString();
    EXPECT_EQ(item->objectName(), "Home");
}

TEST(RootScreenTest, TheGearOpensSettingsAndItsRowsFollowTheRoutePath)
{
    StateFixture fixture;
    QQuickItem *stack = homeStack(fixture);
    ASSERT_TRUE(stack) << fixture.lastErrors().toStdString();
    const auto top = [&] {
        auto *current = stack->property("currentItem").value<QQuickItem *>();
        return current ? current->objectName() : QString();
    };
    const auto tap = [&](const char *name) {
        auto *item = stack->findChild<QQuickItem *>(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        QMetaObject::invokeMethod(item, "clicked");
    };

    tap("settingsButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return top() == "settingsView"; }, 30000));
    EXPECT_EQ(fixture.routeManager().depth(), 1);

    QQuickItem *settings = stack->property("currentItem").value<QQuickItem *>();
    QMetaObject::invokeMethod(settings->findChild<QQuickItem *>("vocabularyRow"), "clicked");
    EXPECT_TRUE(QTest::qWaitFor([&] { return top() == "vocabularyView"; }, 30000));
    EXPECT_EQ(fixture.routeManager().depth(), 2);

    // Going back pops the path with the stack.
    for (QQuickItem *item : stack->property("currentItem").value<QQuickItem *>()->findChildren<QQuickItem *>()) {
        if (QString::fromLatin1(item->metaObject()->className()).startsWith("CustomHeaderDismissButton")) {
            QMetaObject::invokeMethod(item, "clicked");
            break;
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return top() == "settingsView" && fixture.routeManager().depth() == 1; }, 30000));

    // The statistics row opens the statistics screen, the real one over the real store.
    QMetaObject::invokeMethod(stack->property("currentItem").value<QQuickItem *>()->findChild<QQuickItem *>("statsRow"),
                              "clicked");
    EXPECT_TRUE(QTest::qWaitFor([&] { return top() == "statsView"; }, 30000));
    EXPECT_EQ(fixture.routeManager().depth(), 2);
    fixture.routeManager().setPath({Route::settings()});
    EXPECT_TRUE(QTest::qWaitFor([&] { return top() == "settingsView"; }, 30000));

    // Every route the path can hold has a screen to push.
    const QMetaEnum kinds = QMetaEnum::fromType<RouteKindEnum::Value>();
    ASSERT_GT(kinds.keyCount(), 0);
    for (int i = 0; i < kinds.keyCount(); ++i) {
        QVariant screen;
        QMetaObject::invokeMethod(stack, "screenFor", Q_RETURN_ARG(QVariant, screen), Q_ARG(QVariant, kinds.value(i)));
        EXPECT_TRUE(screen.value<QObject *>()) << "no screen for the route " << kinds.key(i);
    }
}

TEST(RootScreenTest, ARecordingRouteShowsItsDetailAndClosesBackHome)
{
    StateFixture fixture;
    const RecordingMetadata stored = test::makeRecording(1, QDateTime::currentDateTimeUtc(),
                                                         QStringLiteral("notes from the call"));
    fixture.historyManager().repository().save(stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 1; }, 30000));
    QQuickItem *stack = homeStack(fixture);
    ASSERT_TRUE(stack) << fixture.lastErrors().toStdString();
    const auto current = [&] { return stack->property("currentItem").value<QQuickItem *>(); };
    ASSERT_TRUE(stack->findChild<QQuickItem *>(QStringLiteral("historyContent")))
        << "the history list sits in the home overlay";

    fixture.routeManager().navigate(Route::recording(Recording{QUrl(), stored}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return current() && current()->objectName() == "recordingView"; }, 30000));
    EXPECT_EQ(text(current(), "transcriptText"), "notes from the call");

    QMetaObject::invokeMethod(current()->findChild<QQuickItem *>(QStringLiteral("closeButton")), "clicked");
    EXPECT_TRUE(QTest::qWaitFor([&] { return current() && current()->objectName() == "homeView"; }, 30000));
    EXPECT_EQ(fixture.routeManager().depth(), 0);
}

TEST(RootScreenTest, TheHistoryOverlaySelectsAndDeletesAfterTheHomeConfirmation)
{
    StateFixture fixture;
    const RecordingMetadata kept = test::makeRecording(1, QDateTime::currentDateTimeUtc(),
                                                       QStringLiteral("keep this one"));
    const RecordingMetadata gone = test::makeRecording(2, QDateTime::currentDateTimeUtc().addSecs(-60),
                                                       QStringLiteral("delete this one"));
    fixture.historyManager().repository().save(kept);
    fixture.historyManager().repository().save(gone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 2; }, 30000));
    QQuickItem *stack = homeStack(fixture);
    ASSERT_TRUE(stack) << fixture.lastErrors().toStdString();
    const WindowDriver ui(stack->window());
    QObject *overlay = overlayOf(stack);

    ASSERT_TRUE(raiseHistory(ui, overlay, kLowerBand[0])) << "a drag up raises the history";
    ASSERT_TRUE(ui.awaitShown(QStringLiteral("historyCard"), cardWith(gone.finalText())));
    ui.click(ui.awaitShown(QStringLiteral("selectButton")));
    EXPECT_TRUE(fixture.historyManager().isSelecting());
    ui.click(ui.awaitShown(QStringLiteral("historyCard"), cardWith(gone.finalText())));
    EXPECT_EQ(fixture.historyManager().selection(), QSet<QUuid>{gone.id});
    saveBoth(ui, "root-history-selecting");

    ui.click(ui.awaitShown(QStringLiteral("trashButton")));
    QQuickItem *alert = ui.awaitShown(QStringLiteral("confirmDeleteAlert"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->property("title").toString(), "Remove 1 recording?");
    QQuickItem *back = WindowDriver::shownIn(alert, QStringLiteral("back"));
    QQuickItem *remove = WindowDriver::shownIn(alert, QStringLiteral("delete"));
    ASSERT_TRUE(back && remove);
    // The keyboard starts on Back, visibly, and never leaves the card.
    EXPECT_TRUE(WindowDriver::waitFor([&] { return holdsFocus(ui, back); }, 30000));
    EXPECT_TRUE(back->property("visualFocus").toBool());
    ui.key(Qt::Key_Tab);
    EXPECT_TRUE(holdsFocus(ui, remove));
    ui.key(Qt::Key_Tab);
    EXPECT_TRUE(holdsFocus(ui, back)) << "Tab comes round within the card";
    ui.key(Qt::Key_Space);
    EXPECT_TRUE(WindowDriver::waitFor([&] { return !ui.shown(QStringLiteral("confirmDeleteAlert")); }, 30000));
    EXPECT_TRUE(fixture.historyManager().repository().fetchRecording(gone.id).has_value()) << "Back deletes nothing";

    ui.click(ui.awaitShown(QStringLiteral("trashButton")));
    alert = ui.awaitShown(QStringLiteral("confirmDeleteAlert"));
    ASSERT_TRUE(alert);
    ui.click(WindowDriver::shownIn(alert, QStringLiteral("delete")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !fixture.historyManager().repository().fetchRecording(gone.id).has_value(); }, 30000));
    EXPECT_TRUE(fixture.historyManager().repository().fetchRecording(kept.id).has_value());
}

// The overlay takes the drag until the history is raised; then the list scrolls, and only a
// pull down from its top lowers it again. A list longer than the screen must not swallow the
// raising drag, whichever free spot of the lowered band it starts on.
TEST(RootScreenTest, TheHistoryIsRaisedScrolledAndLoweredByDrags)
{
    for (const int count : {3, 10, 100}) {
        SCOPED_TRACE(count);
        StateFixture fixture;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < count; ++i)
            fixture.historyManager().repository().save(test::makeRecording(
                i + 1, now.addSecs(-60 * i),
                QStringLiteral("Recording number %1, long enough to take a few lines of its card: the list of "
                               "ten is taller than the window.")
                    .arg(i + 1)));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == count; }, 30000));
        QQuickItem *stack = homeStack(fixture);
        ASSERT_TRUE(stack) << fixture.lastErrors().toStdString();
        const WindowDriver ui(stack->window());
        QObject *overlay = overlayOf(stack);
        auto *list = qobject_cast<QQuickItem *>(stack->findChild<QObject *>(QStringLiteral("historyList")));
        ASSERT_TRUE(list);
        const auto scrolled = [&] {
            return list->property("contentY").toDouble() - list->property("originY").toDouble();
        };

        for (const QPointF start : kLowerBand) {
            SCOPED_TRACE(start.x());
            ASSERT_TRUE(raiseHistory(ui, overlay, start));
            EXPECT_TRUE(ui.awaitShown(QStringLiteral("selectButton"))) << "the history's header replaces the home's";
            EXPECT_TRUE(ui.awaitShown(QStringLiteral("historyCard"))) << "its cards are on screen";
            EXPECT_NEAR(scrolled(), 0.0, 1.0) << "it rises at its top";

            if (count >= 10) {
                // The raised list scrolls under the finger and the overlay stays where it is.
                ui.drag({195, 600}, {195, 250});
                EXPECT_TRUE(WindowDriver::waitFor([&] { return scrolled() > 200; }, 30000)) << scrolled();
                EXPECT_TRUE(overlay->property("isExpandedDetent").toBool());
                // Scrolling back part of the way is no pull: the history stays raised.
                ui.drag({195, 300}, {195, 450});
                ui.settle();
                EXPECT_TRUE(overlay->property("isExpandedDetent").toBool());
                EXPECT_GT(scrolled(), 0.0);
                ui.drag({195, 250}, {195, 700});
                ui.drag({195, 250}, {195, 700});
                // Back at its top and at rest: a list still springing back from beyond its top
                // takes the next drag itself, and the pull would not reach the overlay.
                ASSERT_TRUE(WindowDriver::waitFor(
                    [&] {
                        return !overlay->property("isExpandedDetent").toBool()
                               || (std::abs(scrolled()) <= 1.0 && !list->property("moving").toBool());
                    },
                    30000))
                    << "raised " << overlay->property("isExpandedDetent").toBool() << ", scrolled " << scrolled()
                    << ", moving " << list->property("moving").toBool();
            }
            // At its top a pull down lowers the history, which then starts at its top again.
            if (overlay->property("isExpandedDetent").toBool())
                ui.drag({195, 250}, {195, 700});
            EXPECT_TRUE(WindowDriver::waitFor([&] { return !overlay->property("isExpandedDetent").toBool(); }, 30000));
            EXPECT_TRUE(WindowDriver::waitFor([&] { return std::abs(scrolled()) < 1.0; }, 30000)) << scrolled();
            EXPECT_TRUE(ui.awaitShown(QStringLiteral("recordButton")));
        }
    }
}

namespace {

// The home screen over 40 stored recordings: the raised history's list is long enough to scroll.
struct LongHistory
{
    StateFixture fixture;
    QQuickItem *stack = nullptr;
    QObject *overlay = nullptr;
    QQuickItem *list = nullptr;

    void open()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 40; ++i)
            fixture.historyManager().repository().save(
                test::makeRecording(i + 1, now.addSecs(-60 * i),
                                    QStringLiteral("Recording number %1, long enough for two lines.").arg(i + 1)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 40; }, 30000));
        stack = homeStack(fixture);
        ASSERT_TRUE(stack) << fixture.lastErrors().toStdString();
        overlay = overlayOf(stack);
        list = qobject_cast<QQuickItem *>(stack->findChild<QObject *>(QStringLiteral("historyList")));
        ASSERT_TRUE(list);
    }
};

} // namespace

// The history raised by a drag rises at the top of its list, wherever the list was left when it
// was last lowered: here the window went to the background with the list scrolled down.
TEST(RootScreenTest, TheHistoryRaisedByADragRisesAtItsTop)
{
    LongHistory history;
    ASSERT_NO_FATAL_FAILURE(history.open());
    const WindowDriver ui(history.stack->window());
    QObject *overlay = history.overlay;
    QQuickItem *list = history.list;
    const auto scrolled = [&] { return list->property("contentY").toDouble() - list->property("originY").toDouble(); };

    ASSERT_TRUE(raiseHistory(ui, overlay, kLowerBand[2]));
    ui.drag({195, 600}, {195, 250});
    ASSERT_TRUE(WindowDriver::waitFor([&] { return scrolled() > 200 && !list->property("moving").toBool(); }, 30000))
        << scrolled();
    QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(WindowDriver::waitFor([&] { return !overlay->property("isExpandedDetent").toBool(); }, 30000));
    QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationActive);
    ASSERT_GT(scrolled(), 200.0) << "lowered where it was";

    ASSERT_TRUE(raiseHistory(ui, overlay, kLowerBand[2]));
    EXPECT_NEAR(scrolled(), 0.0, 1.0);
}

// A quick pull down from the top of the raised list lowers the history as surely as a slow one,
// however few moves the finger's travel reaches the window in (the list takes the first of them
// as the start of its drag and follows the rest at half the pace past its top), however soon
// after the raise it comes and however often.
TEST(RootScreenTest, AFastPullDownFromTheTopLowersTheHistory)
{
    LongHistory history;
    ASSERT_NO_FATAL_FAILURE(history.open());
    const WindowDriver ui(history.stack->window());
    QObject *overlay = history.overlay;
    QQuickItem *list = history.list;
    auto *layer = ui.window()->findChild<QQuickItem *>(QStringLiteral("historyLayer"));
    ASSERT_TRUE(layer);
    const auto scrolled = [&] { return list->property("contentY").toDouble() - list->property("originY").toDouble(); };

    // A tenth of a second of travel from 250 down to 700, in this many moves.
    for (const int moves : {1, 2, 3, 6}) {
        for (const bool settled : {true, false}) {
            SCOPED_TRACE(std::to_string(moves) + (settled ? " moves, raised and at rest" : " moves, still springing"));
            if (settled) {
                ASSERT_TRUE(raiseHistory(ui, overlay, kLowerBand[moves % 3]));
            } else {
                // Pressed as soon as the rising list is under the finger.
                ui.drag(kLowerBand[2], kLowerBand[2] - QPointF(0, 520));
                ASSERT_TRUE(WindowDriver::waitFor(
                    [&] { return overlay->property("isExpandedDetent").toBool() && layer->y() < 150; }, 30000))
                    << layer->y();
            }
            const QPoint from(195, 250), to(195, 700);
            QTest::mousePress(ui.window(), Qt::LeftButton, Qt::NoModifier, from);
            for (int i = 1; i <= moves; ++i)
                QTest::mouseMove(ui.window(), from + (to - from) * i / moves, 100 / moves);
            QTest::mouseRelease(ui.window(), Qt::LeftButton, Qt::NoModifier, to, 4);
            EXPECT_TRUE(WindowDriver::waitFor([&] { return !overlay->property("isExpandedDetent").toBool(); }, 30000))
                << "the fast pull was ignored; scrolled " << scrolled();
            ASSERT_TRUE(WindowDriver::waitFor([&] { return std::abs(scrolled()) < 1.0; }, 30000)) << scrolled();
            if (overlay->property("isExpandedDetent").toBool())
                ui.drag({195, 250}, {195, 700});
            ASSERT_TRUE(WindowDriver::waitFor([&] { return !overlay->property("isExpandedDetent").toBool(); }, 30000));
        }
    }
}

// A pull down that starts in the scrolled list scrolls it back towards its top and no further:
// only a pull from the top lowers the history, however far the finger goes.
TEST(RootScreenTest, AFastPullInTheScrolledListOnlyScrollsIt)
{
    LongHistory history;
    ASSERT_NO_FATAL_FAILURE(history.open());
    const WindowDriver ui(history.stack->window());
    QObject *overlay = history.overlay;
    QQuickItem *list = history.list;
    const auto scrolled = [&] { return list->property("contentY").toDouble() - list->property("originY").toDouble(); };
    ASSERT_TRUE(raiseHistory(ui, overlay, kLowerBand[2]));
    for (int i = 0; i < 3; ++i)
        ui.drag({195, 700}, {195, 150});
    ASSERT_TRUE(WindowDriver::waitFor([&] { return scrolled() > 1000 && !list->property("moving").toBool(); }, 30000))
        << scrolled();

    const QPoint from(195, 250), to(195, 700);
    QTest::mousePress(ui.window(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(ui.window(), (from + to) / 2, 50);
    QTest::mouseMove(ui.window(), to, 50);
    QTest::mouseRelease(ui.window(), Qt::LeftButton, Qt::NoModifier, to, 4);
    ui.settle();
    EXPECT_TRUE(overlay->property("isExpandedDetent").toBool()) << "lowered from the middle of the list";
}

TEST(RootScreenTest, EscClosesTheTopCardThenTheRaisedHistoryThenGoesBack)
{
    StateFixture fixture;
    fixture.historyManager().repository().save(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("a take")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 1; }, 30000));
    QQuickItem *stack = homeStack(fixture);
    ASSERT_TRUE(stack) << fixture.lastErrors().toStdString();
    const WindowDriver ui(stack->window());
    QObject *overlay = overlayOf(stack);
    const auto top = [&] {
        auto *current = stack->property("currentItem").value<QQuickItem *>();
        return current ? current->objectName() : QString();
    };

    ASSERT_TRUE(raiseHistory(ui, overlay, kLowerBand[0]));
    ui.click(ui.awaitShown(QStringLiteral("selectButton")));
    ui.click(ui.awaitShown(QStringLiteral("historyCard")));
    ui.click(ui.awaitShown(QStringLiteral("trashButton")));
    ASSERT_TRUE(ui.awaitShown(QStringLiteral("confirmDeleteAlert")));
    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(WindowDriver::waitFor([&] { return !ui.shown(QStringLiteral("confirmDeleteAlert")); }, 30000));
    EXPECT_TRUE(overlay->property("isExpandedDetent").toBool()) << "one Esc closes one layer";
    EXPECT_EQ(fixture.historyManager().paginatedResults().size(), 1);

    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(WindowDriver::waitFor([&] { return !overlay->property("isExpandedDetent").toBool(); }, 30000));

    // From the keyboard alone: Tab to the gear, Enter opens the settings, Esc comes back.
    QQuickItem *gear = ui.awaitShown(QStringLiteral("settingsButton"));
    ASSERT_TRUE(gear);
    for (int i = 0; i < 10 && !holdsFocus(ui, gear); ++i)
        ui.key(Qt::Key_Tab);
    ASSERT_TRUE(holdsFocus(ui, gear));
    EXPECT_TRUE(gear->property("visualFocus").toBool());
    ui.key(Qt::Key_Return);
    EXPECT_TRUE(WindowDriver::waitFor([&] { return top() == "settingsView"; }, 30000));
    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(
        WindowDriver::waitFor([&] { return top() == "homeView" && fixture.routeManager().depth() == 0; }, 30000));
}

// Tab walks the home screen's controls as they read: top to bottom, left to right, and only
// the ones on screen.
TEST(RootScreenTest, TabWalksTheHomeScreenInReadingOrder)
{
    StateFixture fixture;
    fixture.historyManager().repository().save(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("a take")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.historyManager().paginatedResults().size() == 1; }, 30000));
    QQuickItem *stack = homeStack(fixture);
    ASSERT_TRUE(stack) << fixture.lastErrors().toStdString();
    const WindowDriver ui(stack->window());
    ASSERT_TRUE(ui.awaitShown(QStringLiteral("recordButton")));

    QList<QQuickItem *> visited;
    for (int i = 0; i < 12; ++i) {
        ui.key(Qt::Key_Tab);
        QQuickItem *focus = ui.focused();
        if (!focus || visited.contains(focus))
            break;
        visited << focus;
    }
    QStringList names;
    for (QQuickItem *item : visited) {
        EXPECT_TRUE(WindowDriver::isShown(item)) << "focus on a hidden control: " << item->objectName().toStdString();
        QQuickItem *named = item;
        while (named && named->objectName().isEmpty())
            named = named->parentItem();
        names << (named ? named->objectName() : QString());
    }
    EXPECT_EQ(names, (QStringList{"microphoneToggleKey", "modeSelectorKey", "settingsButton", "recordButton"}));
    for (qsizetype i = 1; i < visited.size(); ++i) {
        const QPointF a = visited[i - 1]->mapToScene(QPointF(0, 0));
        const QPointF b = visited[i]->mapToScene(QPointF(0, 0));
        EXPECT_TRUE(b.y() > a.y() + 20 || (std::abs(b.y() - a.y()) <= 20 && b.x() > a.x()))
            << names[i - 1].toStdString() << " then " << names[i].toStdString();
    }
    saveBoth(ui, "root-home-focusRing");
}

// The home screen's mode menu with Voice and Custom stored and Custom active; a long press on a
// row opens that mode's editor in the sheet.
struct HomeMenu
{
    StateFixture fixture;
    Mode voice = fixture.modeManager().makeMode(ModeType::voice, QStringLiteral("Voice"));
    Mode custom = fixture.modeManager().makeMode(ModeType::custom, QStringLiteral("Pirate"));
    QQuickItem *stack = nullptr;
    std::unique_ptr<WindowDriver> ui;

    HomeMenu()
    {
        custom.prompt = QStringLiteral("Talk like a pirate.");
        fixture.modeManager().setModes({voice, custom});
        fixture.modeManager().setActiveMode(custom);
        stack = homeStack(fixture);
        if (stack)
            ui = std::make_unique<WindowDriver>(stack->window());
    }
    QString activeName() const { return text(stack, "modeSelectorName"); }
    // Opens the menu with a tap on the selector and holds a finger on the row of that mode; the
    // finger lifts as soon as the hold is taken, while the closing menu is still on screen, so
    // the release must not count as a tap on the row as well.
    QQuickItem *editFromMenu(const QString &name)
    {
        QQuickItem *selector = ui->awaitShown(QStringLiteral("modeSelector"));
        if (!selector)
            return nullptr;
        ui->click(selector);
        QQuickItem *row = ui->awaitShown(QStringLiteral("modeMenuRow"),
                                         [&](QQuickItem *r) { return r->property("name").toString() == name; });
        if (!row)
            return nullptr;
        ui->longPress(row, 0);
        return ui->awaitShown(QStringLiteral("modeView"));
    }
    // The home stack once no page is moving in or out.
    bool stackSettled() const
    {
        return WindowDriver::waitFor([&] { return !stack->property("busy").toBool(); }, 30000);
    }
    bool sheetOpen() const
    {
        QObject *popup = stack->findChild<QObject *>(QStringLiteral("modeEditPopup"));
        return popup && popup->property("visible").toBool();
    }
    std::optional<Mode> stored(const QString &key)
    {
        for (const Mode &mode : fixture.modeManager().modes())
            if (mode.key == key)
                return mode;
        return std::nullopt;
    }
};

TEST(RootScreenTest, AStoredModeEditedFromTheHomeMenuOpensAsStoredAndDoneLeavesTheActiveMode)
{
    HomeMenu h;
    ASSERT_TRUE(h.stack) << h.fixture.lastErrors().toStdString();
    EXPECT_EQ(h.activeName(), "Pirate");

    QQuickItem *editor = h.editFromMenu(QStringLiteral("Voice"));
    ASSERT_TRUE(editor) << "a long press on a menu row opens the editor";
    EXPECT_EQ(editor->property("mode").value<ModeValue>().key(), h.voice.key);
    EXPECT_TRUE(editor->property("hasBeenModified").toBool());
    EXPECT_TRUE(h.ui->shown(QStringLiteral("deleteButton"))) << "a stored mode offers Delete";
    EXPECT_FALSE(h.ui->shown(QStringLiteral("cancelButton")));
    QQuickItem *more = h.ui->shown(QStringLiteral("moreButton"));
    ASSERT_TRUE(more) << "a stored mode shows the Duplicate menu";
    EXPECT_TRUE(more->isEnabled());
    EXPECT_EQ(h.fixture.routeManager().depth(), 0) << "the sheet is not pushed on the route stack";
    const bool wasDark = Theme::instance()->dark();
    for (const bool dark : {false, true}) {
        Theme::instance()->setDark(dark);
        h.ui->settle();
        StateFixture::saveScreen(h.stack->window(), "app", dark ? "root-modeSheet-dark" : "root-modeSheet-light");
    }
    Theme::instance()->setDark(wasDark);

    h.ui->click(h.ui->shown(QStringLiteral("leaveButton")));
    EXPECT_TRUE(WindowDriver::waitFor([&] { return !h.sheetOpen(); }, 30000)) << "Done closes the sheet";
    EXPECT_EQ(h.fixture.modeManager().activeMode().key, h.custom.key) << "Done with no change keeps the active mode";
    EXPECT_EQ(h.activeName(), "Pirate");
    EXPECT_EQ(h.stack->findChild<QQuickItem *>(QStringLiteral("homeView"))->property("editModeKey").toString(),
              QString());
}

TEST(RootScreenTest, TheHomeMenusEditorDuplicatesAndDeletesTheStoredMode)
{
    HomeMenu h;
    ASSERT_TRUE(h.stack) << h.fixture.lastErrors().toStdString();

    ASSERT_TRUE(h.editFromMenu(QStringLiteral("Voice")));
    h.ui->click(h.ui->shown(QStringLiteral("moreButton")));
    QQuickItem *duplicate = h.ui->awaitShown(QStringLiteral("duplicateItem"));
    ASSERT_TRUE(duplicate) << "the menu holds Duplicate";
    h.ui->click(duplicate);
    EXPECT_TRUE(WindowDriver::waitFor([&] { return h.fixture.modeManager().modes().size() == 3; }, 30000));
    EXPECT_TRUE(WindowDriver::waitFor([&] { return !h.sheetOpen(); }, 30000)) << "Duplicate closes the sheet";
    EXPECT_EQ(h.fixture.modeManager().activeMode().key, h.custom.key);

    ASSERT_TRUE(h.editFromMenu(QStringLiteral("Voice")));
    h.ui->click(h.ui->shown(QStringLiteral("deleteButton")));
    QQuickItem *confirm = h.ui->awaitShown(QStringLiteral("confirmDeleteButton"));
    ASSERT_TRUE(confirm);
    h.ui->click(confirm);
    EXPECT_TRUE(WindowDriver::waitFor([&] { return !h.stored(h.voice.key); }, 30000)) << "Delete removes the mode";
    EXPECT_TRUE(WindowDriver::waitFor([&] { return !h.sheetOpen(); }, 30000));
    EXPECT_TRUE(h.stored(h.custom.key));
}

TEST(RootScreenTest, AStoredModeOpenedFromTheModeListIsEditedAsStored)
{
    HomeMenu h;
    ASSERT_TRUE(h.stack) << h.fixture.lastErrors().toStdString();
    QQuickItem *selector = h.ui->awaitShown(QStringLiteral("modeSelector"));
    ASSERT_TRUE(selector);
    h.ui->click(selector);
    QQuickItem *manage = h.ui->awaitShown(QStringLiteral("manageModes"));
    ASSERT_TRUE(manage);
    h.ui->click(manage);
    QQuickItem *row = h.ui->awaitShown(QStringLiteral("modeRow"),
                                       [&](QQuickItem *r) { return text(r, "modeName") == "Voice"; });
    ASSERT_TRUE(row) << "Manage modes opens the list";
    // The stack takes no touches while a page is still moving in, as on a phone.
    ASSERT_TRUE(h.stackSettled());
    h.ui->click(row);
    QQuickItem *editor = h.ui->awaitShown(QStringLiteral("modeView"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->property("mode").value<ModeValue>().key(), h.voice.key);
    EXPECT_TRUE(h.ui->shown(QStringLiteral("deleteButton")));
    EXPECT_FALSE(h.ui->shown(QStringLiteral("cancelButton")));
    ASSERT_TRUE(h.stackSettled());
    h.ui->click(h.ui->shown(QStringLiteral("leaveButton")));
    EXPECT_TRUE(WindowDriver::waitFor([&] { return !h.ui->shown(QStringLiteral("modeView")); }, 30000));
    EXPECT_EQ(h.fixture.modeManager().activeMode().key, h.custom.key);
}

// The footer's Pause and Resume, pressed on the program's window, go through the controller:
// the take pauses and resumes, and the keyboard's shared state follows each press.
TEST(RootScreenTest, PauseAndResumeFromTheFooterReachTheTakeAndTheKeyboard)
{
    StateFixture fixture;
    QQuickItem *stack = homeStack(fixture);
    ASSERT_TRUE(stack) << fixture.lastErrors().toStdString();
    const WindowDriver ui(stack->window());
    const Portal shared(Portal::Source::app, fixture.dirs().container() + "/appState.json", nullptr);
    fixture.recorder().setRecordingState(RecordingState::recording, true);

    struct Press
    {
        const char *button;
        RecordingState after;
        const char *controllerState;
    };
    const Press presses[] = {
        {"pauseButton", RecordingState::paused, "paused"},
        {"resumeButton", RecordingState::recording, "recording"},
        {"pauseButton", RecordingState::paused, "paused"},
    };
    for (const Press &press : presses) {
        SCOPED_TRACE(press.button);
        QQuickItem *button = ui.awaitShown(QString::fromLatin1(press.button));
        ASSERT_TRUE(button);
        ui.click(button);
        EXPECT_TRUE(WindowDriver::waitFor([&] { return fixture.recorder().recordingState() == press.after; }, 5000));
        EXPECT_EQ(shared.read().recordingState, press.after);
        EXPECT_EQ(fixture.appController().recordingStateName(), QString::fromLatin1(press.controllerState));
    }
}
