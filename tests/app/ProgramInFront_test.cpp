// A program the app opens comes up in front of the app's window: run on a private desktop with a
// window manager (tests/services/desktop/with-window-manager), the app's window takes a real
// click on the shortcut page's "Open Settings", and the keyboard shortcut settings it starts
// (a stand-in named gnome-control-center, first on the PATH) get the focus and the top of the
// stack.
#include "support/screens/WindowDriver.h"
#include "support/state/StateFixture.h"

#include "shell/stores/OnboardingManager.h"
#include "ui/onboarding/DeviceModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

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

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The numbers an xprop line lists: window ids after its "#", cardinals after its "=".
QList<quint32> numbers(const QString &line)
{
    QList<quint32> out;
    static const QRegularExpression number(QStringLiteral("(0x[0-9a-fA-F]+|\\b\\d+\\b)"));
    auto it = number.globalMatch(line.section(line.contains('#') ? '#' : '=', 1));
    while (it.hasNext())
        out << it.next().captured(1).toUInt(nullptr, 0);
    return out;
}

QList<quint32> rootWindows(const char *property)
{
    return numbers(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)}));
}

QString windowProperty(quint32 window, const char *property)
{
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(property)});
}

// The window manager's top-level window of the program named `name` (its WM_CLASS), or 0.
quint32 clientOf(const QString &name)
{
    for (quint32 window : rootWindows("_NET_CLIENT_LIST"))
        if (windowProperty(window, "WM_CLASS").contains('"' + name + '"'))
            return window;
    return 0;
}

// The settings program stand-in, alone on the PATH's first folder while this lives.
struct SettingsProgram
{
    SettingsProgram() : path(qgetenv("PATH"))
    {
        QFile script(dir.filePath(QStringLiteral("gnome-control-center")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nexec /usr/bin/python3 '%1' gnome-control-center '%2' \"$@\"\n")
                         .arg(QStringLiteral(SETTINGS_WINDOW), record())
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", (dir.path() + ':').toLocal8Bit() + path);
    }
    ~SettingsProgram()
    {
        qputenv("PATH", path);
        if (const quint32 window = clientOf(QStringLiteral("gnome-control-center")))
            run(QStringLiteral("xdotool"), {QStringLiteral("windowkill"), QString::number(window)});
    }
    QString record() const { return dir.filePath(QStringLiteral("started")); }
    QStringList given() const
    {
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n') : QStringList();
    }

    QTemporaryDir dir;
    QByteArray path;
};

} // namespace

TEST(ProgramInFront, TheShortcutSettingsOpenedFromTheShortcutPageComeUpInFrontOfTheApp)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on the desktop with a window manager";
    SettingsProgram settings;
    StateFixture fixture;
    fixture.defaults().setValue(DeviceModel::kKey, QStringLiteral("iPhone16,2")); // the series with the shorter way
    fixture.onboardingManager().completeOnboarding();
    auto *window = qobject_cast<QQuickWindow *>(fixture.load(QStringLiteral("qrc:/Sonavra/App/qml/Main.qml")));
    ASSERT_TRUE(window) << fixture.lastErrors().toStdString();
    window->setPosition(40, 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 20000)) << "the app's window has the focus to begin with";
    const quint32 appWindow = quint32(window->winId());

    // Settings → Shortcut → swiped on to the card that sends the user to the settings.
    WindowDriver ui(window);
    QQuickItem *stack = ui.rootScreen();
    const auto top = [&] { return stack->property("currentItem").value<QQuickItem *>(); };
    const auto topIs = [&](const char *name) {
        return top() && top()->objectName() == QLatin1String(name) && !stack->property("busy").toBool();
    };
    ui.click(stack->findChild<QQuickItem *>(QStringLiteral("settingsButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topIs("settingsView"); }, 30000));
    ui.click(top()->findChild<QQuickItem *>(QStringLiteral("shortcutRow")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return topIs("shortcutInstallView"); }, 30000));
    QQuickItem *pages = top()->findChild<QQuickItem *>(QStringLiteral("shortcutPages"));
    ASSERT_TRUE(pages);
    const auto shownButton = [&]() -> QQuickItem * {
        for (QQuickItem *page : WindowDriver::allIn(top(), QStringLiteral("shortcutPage"))) {
            if (page->property("index").toInt() != top()->property("step").toInt())
                continue;
            QQuickItem *button = page->findChild<QQuickItem *>(QStringLiteral("cardButton"));
            return button && button->isVisible() ? button : nullptr;
        }
        return nullptr;
    };
    for (int swipes = 0; swipes < 8; ++swipes) {
        QQuickItem *button = shownButton();
        if (button && button->property("text").toString() == "Open Settings")
            break;
        const QPoint start = pages->mapToScene(QPointF(pages->width() * 0.8, pages->height() / 3)).toPoint();
        const int step = top()->property("step").toInt();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(window, start + QPoint(-260 * i / 8, 0), 16);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(-260, 0), 16);
        ASSERT_TRUE(QTest::qWaitFor([&] { return top()->property("step").toInt() == step + 1; }, 30000));
        QObject *list = pages->property("contentItem").value<QObject *>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("moving").toBool(); }, 30000));
    }
    QQuickItem *openSettings = shownButton();
    ASSERT_TRUE(openSettings);
    ASSERT_EQ(openSettings->property("text").toString(), "Open Settings");

    // A click through the X server, as a hand gives it: the window manager sees the app's window
    // used just now.
    const QPoint at = window->mapToGlobal(
        openSettings->mapToScene(QPointF(openSettings->width() / 2, openSettings->height() / 2)).toPoint());
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});

    quint32 child = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (child = clientOf(QStringLiteral("gnome-control-center"))) != 0; }, 30000))
        << "the settings program shows its window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return rootWindows("_NET_ACTIVE_WINDOW").value(0) == child; }, 30000))
        << "the settings program has the focus";
    EXPECT_EQ(rootWindows("_NET_CLIENT_LIST_STACKING").value(rootWindows("_NET_CLIENT_LIST_STACKING").size() - 1),
              child)
        << "and lies above the app's window";

    // It was started with a startup id of the moment of the click, which its toolkit put on its
    // window: the desktop's way to let it take the focus from the window the user just used.
    const QStringList given = settings.given();
    ASSERT_EQ(given.size(), 4);
    EXPECT_EQ(given[2], "keyboard") << "the panel with the keyboard shortcuts";
    static const QRegularExpression shape(QStringLiteral("^sonavra-\\d+-\\d+-gnome-control-center_TIME(\\d+)$"));
    const QRegularExpressionMatch id = shape.match(given[0]);
    ASSERT_TRUE(id.hasMatch()) << given[0].toStdString();
    EXPECT_EQ(given[1], given[0]) << "the activation token is the same id";
    const QList<quint32> used = numbers(windowProperty(appWindow, "_NET_WM_USER_TIME"));
    ASSERT_FALSE(used.isEmpty()) << "the click reached the app's window through the X server";
    EXPECT_GE(id.captured(1).toUInt(), used.first()) << "stamped no earlier than the click";
    // GTK keeps it on the window that leads the program's windows.
    const quint32 leader = numbers(windowProperty(child, "WM_CLIENT_LEADER")).value(0, child);
    EXPECT_TRUE(windowProperty(leader, "_NET_STARTUP_ID").contains(given[0]))
        << windowProperty(leader, "_NET_STARTUP_ID").toStdString();
}
