// The activity program's window as it runs: its presence over a real activity record, the
// desktop's colour scheme, and clicks on the window itself.
#include "ActivityPresence.h"
#include "ActivityProgram.h"
#include "support/TempDir.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <functional>

// Registers the static QML plugins that the window's modules come from; the engine needs them
// before it loads the window.
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_ActivityPlugin)

using namespace sonavra;
using namespace sonavra::activity;
using namespace std::chrono_literals;

namespace {

// Depth-first search by object name through the visual tree, starting with the item itself; the
// first match wins, and null means there is none. It follows childItems() because the visual
// parent of a QML item need not be its QObject parent.
QQuickItem *find(QQuickItem *in, const QString &name)
{
    if (in->objectName() == name)
        return in;
    for (QQuickItem *child : in->childItems()) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

// Runs the real window over a real activity record, with just the app itself replaced: appRunning
// answers whether it runs, and ran keeps the arguments of each attempt to start it.
class ActivityWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(dirs.container());
        // The activity is recorded before the presence exists and lasts an hour, so it won't reach
        // its stale date during a test.
        activityId =
            ActivityCenter(dirs.container(), [] {}).request(QDateTime::currentDateTimeUtc().addSecs(3600), 0).id;
        presence = std::make_unique<ActivityPresence>(ActivityPresence::Dependencies{
            .center = ActivityCenter(dirs.container(), [] {}),
            .isAppRunning = [this] { return appRunning; },
            .runApp =
                [this](const QStringList &arguments) {
                    ran << arguments;
                    return true;
                },
            .pollInterval = 20ms,
        });
    }
    // The palette belongs to the application, not to the fixture, so a dark one would carry over
    // into later tests.
    void TearDown() override { QGuiApplication::setPalette(QPalette()); }

    QQuickWindow *load()
    {
        // Replaces the engine of an earlier call, and its window goes with it: pointers from a
        // previous load() must not be used afterwards.
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        // Set before load(), because initial properties apply to the root object while it is being
        // created.
        engine->setInitialProperties({{QStringLiteral("presence"), QVariant::fromValue<QObject *>(presence.get())}});
        engine->load(QUrl(QString::fromLatin1(kActivityWindowUrl)));
        auto *window = engine->rootObjects().isEmpty() ? nullptr
                                                       : qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (window) {
            // Clicks and geometry need a window that is really on the screen; a null window is
            // left for the caller to assert on.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    QPoint centreOf(QQuickWindow *window, const char *name)
    {
        QQuickItem *item = find(window->contentItem(), QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        // Scene coordinates of an item in the window are the window's own, which is what
        // mouseClick takes. A missing item has already failed the test and yields the origin.
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
    }

    test::IsolatedDirs dirs;
    QString activityId;
    bool appRunning = true;
    std::unique_ptr<ActivityPresence> presence;
    // Declared after the presence so that it is destroyed first: the QML window holds a plain
    // pointer to the presence and must not outlive it.
    std::unique_ptr<QQmlApplicationEngine> engine;
    QList<QStringList> ran;
};

TEST_F(ActivityWindowTest, AClickOnTheStopButtonStopsAndAClickElsewhereOpensTheApp)
{
    QQuickWindow *window = load();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    // The stop button passes the stop link to the app; the mark and the text start it with no
    // arguments, which brings one empty list into ran.
    const struct
    {
        const char *on;
        QStringList arguments;
    } table[] = {
        {"stopButton", {presence->stopLink().toString()}},
        {"activityMark", {}},
        {"activityText", {}},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.on);
        ran.clear();
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(window, row.on));
        // Exactly one start per click: a click on the button that also reached the area behind it
        // would add a second entry.
        ASSERT_EQ(ran.size(), 1);
        EXPECT_EQ(ran.first(), row.arguments);
    }
}

TEST_F(ActivityWindowTest, TheAccentFollowsTheDesktopsScheme)
{
    const struct
    {
        const char *scheme;
        QColor window;
        QColor accent;
    } table[] = {
        {"light", QColor("#F2F2F2"), QColor("#FF8D28")},
        {"dark", QColor("#202020"), QColor("#FF9230")},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.scheme);
        QPalette palette;
        palette.setColor(QPalette::Window, row.window);
        // The palette is in place before the window loads, so this checks the scheme picked up at
        // start. The window colour, light or dark, is the one thing set to tell the schemes apart.
        QGuiApplication::setPalette(palette);
        QQuickWindow *window = load();
        ASSERT_NE(window, nullptr);
        QQuickItem *view = find(window->contentItem(), QStringLiteral("activityView"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->property("accent").value<QColor>(), row.accent);
    }
}

TEST_F(ActivityWindowTest, TheWindowShowsWhatThePresenceSays)
{
    QQuickWindow *window = load();
    ASSERT_NE(window, nullptr);
    // Looked up once and kept through the steps, since the same window changes its content and
    // visibility rather than being loaded again.
    QQuickItem *text = find(window->contentItem(), QStringLiteral("activityText"));
    QQuickItem *stop = find(window->contentItem(), QStringLiteral("stopButton"));
    ASSERT_TRUE(text && stop);
    // Starts from a shown activity with the app running. The presence notices each change at a
    // poll, and the window follows its state: Stale keeps it visible without the button, None
    // hides it.
    const struct
    {
        const char *step;
        std::function<void()> change;
        bool shown;
        const char *text;
        bool stoppable;
    } steps[] = {
        {"the app that records is gone", [this] { appRunning = false; }, true, "Not running", false},
        {"the app is back", [this] { appRunning = true; }, true, "On", true},
        {"the activity ended", [this] { ActivityCenter(dirs.container(), [] {}).end(activityId); }, false, nullptr,
         false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible() == step.shown; }, 30000));
        // A hidden window has no text to compare, and the expected text of that step is null.
        if (!step.shown)
            continue;
        // In the first two steps the window is visible throughout, so the wait above returns at
        // once and it is the text that shows the new state has arrived. The button is read after
        // that.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return text->property("text").toString() == QLatin1String(step.text); }, 30000));
        EXPECT_EQ(stop->isVisible(), step.stoppable);
    }
}

} // namespace
