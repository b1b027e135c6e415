// The keyboard window offscreen over a real shared state: its toolbar in the states a take goes
// through, checked by its items and saved for the gallery (build/screens/keyboard/).
#include "vadezav_evidiroz/KeyboardController.h"
#include "vadezav_evidiroz/KeyboardProgram.h"
#include "support/keyboard/ToolbarRig.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

// Plugins of statically linked QML modules have to be imported by name; otherwise the engine
// cannot find the types that the window's QML uses.
Q_IMPORT_QML_PLUGIN(Sonavra_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_KeyboardPlugin)

namespace keyboard::test {
namespace {

// The keyboard window over its own controller and engine and the fixture's shared state, loaded,
// shown and appeared as the input method shows it in a focused field.
class OpenKeyboard
{
public:
    // loaded: the program's start-up (the toolbar's set-up and the host detection) runs first.
    explicit OpenKeyboard(KeyboardController::Dependencies deps, bool loaded = false) : controller(std::move(deps))
    {
        // The types have to be registered before the load, because the QML resolves them while it
        // is being loaded.
        registerQmlTypes(controller, engine);
        engine.load(QUrl(QString::fromLatin1(keyboardWindowUrl())));
        EXPECT_EQ(engine.rootObjects().size(), 1);
        // A failed load leaves no root object. The window then stays null and the constructor
        // stops early, so a test has to assert on `window` before using it.
        window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        if (!window)
            return;
        window->show();
        // Clicks and pictures need a window that is really exposed, so the constructor waits for
        // it before the controller is told that the view appeared.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        if (loaded)
            controller.viewDidLoad();
        controller.viewDidAppear();
    }

    // Members are destroyed in reverse order: the engine goes first, with the window it owns, and
    // the controller that the QML refers to goes after it. `window` is only a borrowed pointer.
    KeyboardController controller;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

class KeyboardWindowTest : public ToolbarRig
{
protected:
    // Searches depth first through the visual children and returns the first match, or null.
    // findChild follows QObject ownership instead, which can differ from the visual tree, so it
    // may miss items that are on screen.
    static QQuickItem *find(QQuickItem *in, const QString &name)
    {
        if (in->objectName() == name)
            return in;
        for (QQuickItem *child : in->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *item(QQuickWindow *window, const char *name)
    {
        return find(window->contentItem(), QString::fromLatin1(name));
    }

    // A click on the mode pill at `across` of its width, and the app takes the mode under it.
    void clickPill(QQuickWindow *window, QQuickItem *pill, qreal across, const char *mode)
    {
        // The point is computed in the pill's own coordinates, while mouseClick expects those of
        // the window, hence the mapping.
        const QPoint at = pill->mapToScene(QPointF(pill->width() * across, pill->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return appPortal->read().activeModeKey == mode; }, 30000));
    }

    void save(QQuickWindow *window, const QString &state)
    {
        // The picture once the window has drawn what it shows now.
        QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
        // The spy is already listening when the new frame is requested. Without the request an
        // idle window might draw nothing more, and the wait would run out.
        window->update();
        EXPECT_TRUE(drawn.wait(30000));
        const QString folder = qEnvironmentVariable("SONAVRA_BINARY_DIR") + "/screens/keyboard";
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grabWindow().save(folder + "/keyboard-" + state + "-light.png"));
    }
};

TEST_F(KeyboardWindowTest, TheToolbarShowsTheModeTheTakeAndTheNotices)
{
    // Written before the window is opened, so that the toolbar starts out with Email as the active
    // mode.
    writeState([](sonavra::PortalState &s) {
        s.modes = {{"voice", "Voice", "person.wave.2.fill"}, {"email", "Email", "envelope"}};
        s.activeModeKey = "email";
    });
    KeyboardController::Dependencies deps = dependencies();
    // Single waits below may take up to 30 seconds. With 60 seconds for each, the mode's name and
    // the notice do not run out while they are being checked and saved.
    deps.timing.modeNameVisible = std::chrono::milliseconds(60000);
    deps.timing.noticeVisible = std::chrono::milliseconds(60000);
    OpenKeyboard keyboard(deps);
    QQuickWindow *window = keyboard.window;
    ASSERT_TRUE(window);
    KeyboardController &controller = keyboard.controller;
    controller.toolbarManager().showModeName(false);

    QQuickItem *modeName = item(window, "modeName");
    ASSERT_TRUE(modeName);
    EXPECT_EQ(modeName->property("text").toString(), QStringLiteral("Email"));
    EXPECT_TRUE(item(window, "modeSwitcherRow")->isVisible());
    EXPECT_FALSE(item(window, "cancel")->isVisible());
    save(window, "ready");

    // A changed copy of the state is handed straight to the toolbar, without being written to the
    // shared state first.
    sonavra::PortalState recording = appPortal->read();
    recording.recordingState = sonavra::RecordingState::recording;
    recording.hasCaptureSession = true;
    controller.toolbarManager().apply(recording);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(window, "cancel")->isVisible(); }, 30000));
    // Checked without a wait of its own: by the time the cancel button shows, the mode switcher
    // must already be gone.
    EXPECT_FALSE(item(window, "modeSwitcherRow")->isVisible());
    save(window, "recording");

    controller.toolbarManager().handle(sonavra::DarwinNotification::noVoiceDetected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(window, "notice")->isVisible(); }, 30000));
    save(window, "notice");
}

TEST_F(KeyboardWindowTest, TheKeyPressesInAndOutAndOnlyItsArcTurnsWhileWorking)
{
    KeyboardController::Dependencies deps = dependencies();
    OpenKeyboard keyboard(deps);
    QQuickWindow *window = keyboard.window;
    ASSERT_TRUE(window);
    KeyboardController &controller = keyboard.controller;

    QQuickItem *key = item(window, "actionButton");
    ASSERT_TRUE(key);
    // The animation is not a visual item, so item() cannot find it; it is looked up among the
    // key's QObject children.
    QObject *press = key->findChild<QObject *>(QStringLiteral("pressAnimation"));
    ASSERT_TRUE(press);
    const QPoint centre = key->mapToScene(QPointF(key->width() / 2, key->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    // One animation object serves both directions. Its duration has to be switched while the mouse
    // event is handled, since it is read right after the event: 80 on the way in, 120 on the way
    // out.
    EXPECT_EQ(press->property("duration").toInt(), 80);
    // Any value below full size proves that the press is moving. The release further down waits
    // for exactly 1.0, the animation's end value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(window, "artwork")->scale() < 1.0; }, 30000));
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
    EXPECT_EQ(press->property("duration").toInt(), 120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(window, "artwork")->scale() == 1.0; }, 30000));

    sonavra::PortalState working = appPortal->read();
    working.recordingState = sonavra::RecordingState::processing;
    controller.toolbarManager().apply(working);
    QQuickItem *spinner = item(window, "spinner");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner->isVisible(); }, 30000));
    QObject *sweep = spinner->findChild<QObject *>(QStringLiteral("spinnerSweep"));
    ASSERT_TRUE(sweep);
    // One sample is taken first and then awaited to change. How far or how fast the arc turns does
    // not matter here.
    const double angle = sweep->property("angle").toDouble();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sweep->property("angle").toDouble() != angle; }, 30000))
        << "the arc stands still";
    // The movement has to come from the sweep's angle alone. If one of these items were rotated
    // instead, the parts drawn in it would turn along with the arc.
    for (const char *still : {"rimRing", "spinner", "body", "artwork"})
        EXPECT_EQ(item(window, still)->rotation(), 0.0) << still << " turns with the arc";
    save(window, "working");
}

TEST_F(KeyboardWindowTest, ThePillStepsToTheModeOnTheSideUnderTheFinger)
{
    const struct
    {
        const char *side;
        // Share of the pill's width at which it is pressed: 0.2 lies well inside the left half,
        // 0.8 well inside the right.
        qreal at;
        const char *pressed;
        const char *other;
        const char *key;
        const char *name;
    } table[] = {
        {"left", 0.2, "previousChevron", "nextChevron", "voice", "Voice"},
        {"right", 0.8, "nextChevron", "previousChevron", "notes", "Notes"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.side);
        // Email is the middle one of three modes, so a step either way has a neighbour: left leads
        // to Voice, right to Notes. The state is written again in each round because the round
        // before has moved the active mode.
        writeState([](sonavra::PortalState &s) {
            s.modes = {{"voice", "Voice", "person.wave.2.fill"},
                       {"email", "Email", "envelope"},
                       {"notes", "Notes", "note.text"}};
            s.activeModeKey = "email";
        });
        KeyboardController::Dependencies deps = dependencies();
        deps.timing.modeNameVisible = std::chrono::milliseconds(60000);
        OpenKeyboard keyboard(deps);
        QQuickWindow *window = keyboard.window;
        ASSERT_TRUE(window);
        QQuickItem *modeName = item(window, "modeName");
        ASSERT_TRUE(modeName);
        // The starting name must be on display before the press, so that the later change can be
        // put down to the click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return modeName->property("text").toString() == "Email"; }, 30000));
        QObject *theme = window->findChild<QObject *>(QStringLiteral("keyboardTheme"));
        ASSERT_TRUE(theme);

        QQuickItem *pill = item(window, "modeSwitcher");
        ASSERT_TRUE(pill);
        const QPoint at = pill->mapToScene(QPointF(pill->width() * row.at, pill->height() / 2)).toPoint();
        // Press and release are sent separately, because the highlighted chevron can only be
        // observed while the button is held.
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // While held, the chevron of the side under the finger stands out from the other.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return item(window, row.pressed)->property("color").value<QColor>()
                       == theme->property("labelPrimary").value<QColor>();
            },
            30000));
        EXPECT_EQ(item(window, row.other)->property("color").value<QColor>(),
                  theme->property("labelSecondary").value<QColor>());
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);

        EXPECT_TRUE(
            QTest::qWaitFor([&] { return modeName->property("text").toString() == QLatin1String(row.name); }, 30000));
        // The name on the toolbar and the key in the shared state are awaited separately: the
        // first shows that the keyboard has stepped, the second that the app has taken the mode
        // over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return appPortal->read().activeModeKey == QLatin1String(row.key); }, 30000))
            << "the app is not told the new mode";
        // After the release the chevron has to be back in the secondary colour, or it would still
        // look pressed.
        EXPECT_EQ(item(window, row.pressed)->property("color").value<QColor>(),
                  theme->property("labelSecondary").value<QColor>());
    }
}

TEST_F(KeyboardWindowTest, TheWindowFollowsTheDesktopsScheme)
{
    const struct
    {
        const char *scheme;
        QColor window;
        bool dark;
    } table[] = {
        {"light", QColor("#F2F2F2"), false},
        {"dark", QColor("#202020"), true},
    };
    writeState([](sonavra::PortalState &s) {
        s.modes = {{"voice", "Voice", "person.wave.2.fill"}, {"email", "Email", "envelope"}};
        s.activeModeKey = "email";
    });
    for (const auto &row : table) {
        SCOPED_TRACE(row.scheme);
        // The palette stands in for the desktop's scheme. Only its window colour is set, and the
        // theme has to work out light or dark from that: #202020 has a lightness of about 0.13 and
        // #F2F2F2 of about 0.95, on either side of 0.5.
        QPalette palette;
        palette.setColor(QPalette::Window, row.window);
        QGuiApplication::setPalette(palette);
        KeyboardController::Dependencies deps = dependencies();
        deps.timing.modeNameVisible = std::chrono::milliseconds(60000);
        OpenKeyboard keyboard(deps);
        QQuickWindow *window = keyboard.window;
        ASSERT_TRUE(window);
        keyboard.controller.toolbarManager().showModeName(false);
        // Dark keys on a dark desktop, with light labels; the other way round on a light one.
        EXPECT_EQ(window->color().lightnessF() < 0.5, row.dark);
        QQuickItem *modeName = item(window, "modeName");
        ASSERT_TRUE(modeName);
        // Comparing with `row.dark` lets one line test both directions: light text is demanded on
        // the dark scheme and dark text on the light one.
        EXPECT_EQ(modeName->property("color").value<QColor>().lightnessF() > 0.5, row.dark);
        QQuickItem *pill = item(window, "modePill");
        ASSERT_TRUE(pill);
        // With the same colour as the window the pill would have no visible edge.
        EXPECT_NE(pill->property("color").value<QColor>(), window->color());
        // The light picture of this state is the first test's.
        if (row.dark) {
            const QString folder = qEnvironmentVariable("SONAVRA_BINARY_DIR") + "/screens/keyboard";
            QDir().mkpath(folder);
            // The name may still be fading in, and a picture taken earlier would show it half
            // transparent.
            EXPECT_TRUE(QTest::qWaitFor([&] { return modeName->opacity() == 1.0; }, 30000));
            EXPECT_TRUE(window->grabWindow().save(folder + "/keyboard-ready-dark.png"));
        }
    }
    // The palette belongs to the application and outlives the window, so the default is put back
    // for the tests that run afterwards.
    QGuiApplication::setPalette(QPalette());
}

// How far a symbol drawn over `fill` reaches towards the colour it should be drawn in: 0 when no
// pixel of the item's box differs from the fill in that direction, about 1 when some pixel has
// that colour's lightness. `drawn` is the colour as it lands on the fill (after its opacity).
double reachTowards(const QImage &shot, QQuickItem *symbol, const QColor &fill, const QColor &drawn)
{
    // The item's box is in logical units, the picture in device pixels. At a ratio of 2 a box of
    // 20 by 20 at (10, 5) becomes one of 40 by 40 at (20, 10). Cutting it to the picture keeps
    // pixelColor from being asked for points outside.
    const QRectF box = symbol->mapRectToScene(QRectF(0, 0, symbol->width(), symbol->height()));
    const QRect pixels = QRect(box.toAlignedRect().topLeft() * shot.devicePixelRatio(),
                               box.toAlignedRect().size() * shot.devicePixelRatio())
                             .intersected(shot.rect());
    // The sign carries the direction: positive for a light symbol on a dark fill, negative the
    // other way round. Dividing by it makes both cases count upwards. With a fill of 0.2 and a
    // drawn colour of 0.8, a pixel of 0.5 gives 0.3 / 0.6 = 0.5. The two colours must differ in
    // lightness, as the difference is the divisor.
    const double want = drawn.lightnessF() - fill.lightnessF();
    // Starting from 0 means that pixels which differ from the fill in the wrong direction add
    // nothing.
    double best = 0;
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
    // loops.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            best = std::max(best, (shot.pixelColor(x, y).lightnessF() - fill.lightnessF()) / want);
    return best;
}

// The colour that results when `top` is painted over an opaque `bottom`. Black with an alpha of
// 0.6 over white gives 0 * 0.6 + 1 * 0.4 = 0.4 in each channel. The result is opaque, so it can be
// compared with pixels of a picture.
QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// Waits until `symbol` shows a symbol it knows, drawn over `fill` so that it reaches `drawn`.
void expectDrawn(QQuickWindow *window, QQuickItem *symbol, const QColor &fill, const QColor &drawn, const char *what)
{
    // Checked before any pixel is measured, so that a name without a symbol is reported as such
    // and not as a symbol that is too faint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return symbol->isVisible() && symbol->property("known").toBool(); }, 30000))
        << "no symbol for " << symbol->property("name").toString().toStdString();
    // Declared outside the lambda so that the failure message can print the last value measured.
    double reach = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Each try takes a new picture, since the symbol may still be appearing. The limit of
            // 0.6 leaves room for thin strokes, whose pixels are blended with the fill at the
            // edges and may not reach the full colour.
            reach = reachTowards(window->grabWindow(), symbol, fill, drawn);
            return reach > 0.6;
        },
        30000))
        << what << " barely shows: " << reach;
}

// A click on the notice's symbol takes the notice away.
void dismissNotice(QQuickWindow *window, QQuickItem *notice, QQuickItem *noticeSymbol)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, noticeSymbol->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 30000));
}

TEST_F(KeyboardWindowTest, TheModesSymbolAndTheNoticesSymbolStandOutInBothSchemes)
{
    const struct
    {
        const char *scheme;
        QColor window;
    } table[] = {
        {"light", QColor("#F2F2F2")},
        {"dark", QColor("#202020")},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.scheme);
        // Written again for each scheme, because the round before ends with Notes as the active
        // mode.
        writeState([](sonavra::PortalState &s) {
            s.modes = {{"email", "Email", "envelope"}, {"notes", "Notes", "pencil"}};
            s.activeModeKey = "email";
        });
        QPalette palette;
        palette.setColor(QPalette::Window, row.window);
        QGuiApplication::setPalette(palette);
        KeyboardController::Dependencies deps = dependencies();
        OpenKeyboard keyboard(deps);
        QQuickWindow *window = keyboard.window;
        ASSERT_TRUE(window);
        QObject *theme = window->findChild<QObject *>(QStringLiteral("keyboardTheme"));
        ASSERT_TRUE(theme);
        // Read from the window just opened, after the palette was set, so the expected colours are
        // those of this scheme.
        const QColor glyph = theme->property("controlGlyph").value<QColor>();
        const QColor secondary = theme->property("labelSecondary").value<QColor>();
        const QColor background = theme->property("windowBackground").value<QColor>();
        QQuickItem *pill = item(window, "modePill");
        QQuickItem *symbol = item(window, "modeSymbol");
        ASSERT_TRUE(pill && symbol);
        const QColor fill = pill->property("color").value<QColor>();

        // The active mode's symbol, then the next one's after a press on the pill's right side.
        for (const char *mode : {"email", "notes"}) {
            SCOPED_TRACE(mode);
            // Email is active from the start and needs no click. Notes follows it in the list, so
            // one press on the right side reaches it.
            if (QLatin1String(mode) == QLatin1String("notes")) {
                ASSERT_NO_FATAL_FAILURE(clickPill(window, pill, 0.8, mode));
            }
            ASSERT_NO_FATAL_FAILURE(expectDrawn(window, symbol, fill, glyph, "the mode's symbol on its pill"));
        }

        // A notice's symbol is drawn like its text; a click on the notice takes it away.
        appNotifier->post(sonavra::DarwinNotification::modelRecompiling);
        QQuickItem *notice = item(window, "notice");
        QQuickItem *noticeSymbol = item(window, "noticeSymbol");
        ASSERT_TRUE(notice && noticeSymbol);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 30000));
        // The notice has no pill, so its symbol is measured against the window's background. The
        // label colour is blended with that background first, because a translucent colour never
        // appears in the picture as it is defined.
        ASSERT_NO_FATAL_FAILURE(
            expectDrawn(window, noticeSymbol, background, over(secondary, background), "the notice's symbol"));
        dismissNotice(window, notice, noticeSymbol);
    }
    QGuiApplication::setPalette(QPalette());
}

TEST_F(KeyboardWindowTest, TheVoiceModesSymbolAndTheFailureNoticesSymbolsShow)
{
    // The default mode's symbol and those of the notices a failed take leaves come from the same
    // table as the app's.
    const struct
    {
        sonavra::DarwinNotification notice;
        const char *text;
    } notices[] = {
        {sonavra::DarwinNotification::noVoiceDetected, "No words detected"},
        {sonavra::DarwinNotification::networkUnavailable, "No internet connection"},
    };
    writeState([](sonavra::PortalState &s) {
        s.modes = {{"voice", "Voice", "person.wave.2.fill"}, {"film", "Film", "film"}};
        s.activeModeKey = "film";
    });
    KeyboardController::Dependencies deps = dependencies();
    deps.timing.noticeVisible = std::chrono::milliseconds(60000);
    OpenKeyboard keyboard(deps);
    QQuickWindow *window = keyboard.window;
    ASSERT_TRUE(window);
    QObject *theme = window->findChild<QObject *>(QStringLiteral("keyboardTheme"));
    ASSERT_TRUE(theme);
    QQuickItem *pill = item(window, "modePill");
    QQuickItem *symbol = item(window, "modeSymbol");
    ASSERT_TRUE(pill && symbol);
    const QColor fill = pill->property("color").value<QColor>();
    const QColor glyph = theme->property("controlGlyph").value<QColor>();

    // A picker's symbol first, then the Voice mode's after a press on the pill's left side.
    for (const char *mode : {"film", "voice"}) {
        SCOPED_TRACE(mode);
        if (QLatin1String(mode) == QLatin1String("voice")) {
            ASSERT_NO_FATAL_FAILURE(clickPill(window, pill, 0.2, mode));
            // clickPill has only waited for the shared state. The symbol's name is awaited as
            // well, or the film symbol could still be the one that is measured for Voice.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return symbol->property("name").toString() == "person.wave.2.fill"; }, 30000));
        }
        ASSERT_NO_FATAL_FAILURE(expectDrawn(window, symbol, fill, glyph, "the mode's symbol on its pill"));
    }

    const QColor secondary = theme->property("labelSecondary").value<QColor>();
    const QColor background = theme->property("windowBackground").value<QColor>();
    for (const auto &row : notices) {
        SCOPED_TRACE(row.text);
        appNotifier->post(row.notice);
        QQuickItem *notice = item(window, "notice");
        QQuickItem *noticeSymbol = item(window, "noticeSymbol");
        ASSERT_TRUE(notice && noticeSymbol);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Text and visibility are awaited together, so the symbol measured next belongs to
                // this notice.
                return notice->isVisible()
                       && item(window, "noticeText")->property("text").toString() == QLatin1String(row.text);
            },
            30000));
        ASSERT_NO_FATAL_FAILURE(
            expectDrawn(window, noticeSymbol, background, over(secondary, background), "the notice's symbol"));
        // Taking the notice away lets the next row start without one, so its wait cannot be
        // satisfied by the old notice.
        dismissNotice(window, notice, noticeSymbol);
    }
}

// A take the app could not make: its notice says why in the system's words when the app left
// them in the shared state, and the general text when it did not. A click on it dismisses it.
TEST_F(KeyboardWindowTest, AFailedTakesNoticeSaysTheSystemsReason)
{
    KeyboardController::Dependencies deps = dependencies();
    // Far longer than the 30-second waits below, so a notice that disappears within them was taken
    // away by the click and did not run out.
    deps.timing.noticeVisible = std::chrono::minutes(10);
    OpenKeyboard keyboard(deps, true);
    QQuickWindow *window = keyboard.window;
    ASSERT_TRUE(window);

    const struct
    {
        // The reason is shown with its first letter in upper case, as the second row demands: "no
        // microphone…" becomes "No microphone…". Null stands for an app that left no reason, and
        // the general text appears.
        std::optional<QString> reason;
        const char *shown;
    } table[] = {
        {QStringLiteral("No space left on device"), "No space left on device"},
        {QStringLiteral("no microphone input could be opened"), "No microphone input could be opened"},
        {std::nullopt, "Something went wrong"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.shown);
        // The reason has to be in the shared state before the notification is posted, since the
        // notification itself carries only the kind of event.
        writeState([&](sonavra::PortalState &s) { s.failureReason = row.reason; });
        appNotifier->post(sonavra::DarwinNotification::recordingFailed);
        QQuickItem *notice = item(window, "notice");
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 30000));
        EXPECT_EQ(item(window, "noticeText")->property("text").toString(), QString::fromLatin1(row.shown));
        QTest::mouseClick(window, Qt::LeftButton, {}, notice->mapToScene(QPointF(20, notice->height() / 2)).toPoint());
        // The same notice item serves each row, so it must be hidden before the next post;
        // otherwise the next visibility check would pass at once on the old text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 30000));
    }
}

} // namespace
} // namespace keyboard::test
