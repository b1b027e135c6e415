// Dictated text reaching real Qt and GTK fields through IBus: this test plays the app (it writes
// the finished transcript into the shared state and posts portalUpdateFromApp), the keyboard runs
// as ibus-daemon started it, and the fields report what they hold.
#include "support/keyboard/DesktopPointer.h"
#include "support/keyboard/KeyboardDesktop.h"

#include "platform/keyboardkit/X11Windows.h"

#include <QProcess>
#include <QTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace keyboard::test {
namespace {

struct Case
{
    const char *name;
    QString before;
    QString dictated;
    QString after;
};

const QList<Case> &singleLineCases()
{
    static const QList<Case> cases{
        {"a sentence end gets a space and a capital", "Hello.", "world", "Hello. World"},
        {"mid-sentence text is lower-cased after a space", "hello", "The cat", "hello the cat"},
        {"a trailing space is not doubled", "hello ", "The cat", "hello the cat"},
        {"a no-break space after a full stop", QStringLiteral("the end.\u00A0"), "next",
         QStringLiteral("the end.\u00A0Next")},
        {"an empty field starts a sentence", "", "hello", "Hello"},
        {"the pronoun keeps its capital", "so", "I think", "so I think"},
        {"text after non-ASCII keeps its place", QStringLiteral("naïve café ☕"), "Then",
         QStringLiteral("naïve café ☕ then")},
    };
    return cases;
}

// The keyboard learns a field's text through the input-method daemon, out of the test's
// sight: nothing the test can watch marks its arrival, so it is given a moment. The same moment
// watches for what must not happen.
void settle(int ms)
{
    QTest::qWait(ms);
}

class TextFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop.resetState();
        ASSERT_TRUE(desktop.activateKeyboard());
    }

    // Each case: the field holds `before`, the app finishes `dictated`, the field then holds `after`
    // and the result is gone from the shared state.
    void dictateInto(FieldClient &field, const QList<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            field.setText(c.before);
            ASSERT_TRUE(field.waitForText(c.before));
            settle(150); // the field's new surrounding text travels through the daemon
            desktop.deliver(c.dictated);
            EXPECT_TRUE(field.waitForText(c.after)) << "field holds: " << field.text().toStdString();
            EXPECT_TRUE(resultCleared()) << "the keyboard clears the result after typing it";
        }
    }

    bool resultCleared()
    {
        return QTest::qWaitFor([&] { return !desktop.portal().read().pendingResult.has_value(); }, 30000);
    }

    KeyboardDesktop desktop;
};

TEST_F(TextFieldsTest, DictatedTextLandsInAQtLineEditByTheInsertionRules)
{
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {}, desktop.clientEnvironment())) << field.errors().toStdString();
    dictateInto(field, singleLineCases());
}

TEST_F(TextFieldsTest, DictatedTextLandsInAGtkEntryByTheInsertionRules)
{
    FieldClient field;
    ASSERT_TRUE(field.start(QStringLiteral("/usr/bin/python3"), {KEYBOARD_GTK_FIELD}, desktop.clientEnvironment()))
        << field.errors().toStdString();
    dictateInto(field, singleLineCases());
}

TEST_F(TextFieldsTest, ALineFeedStartsASentenceWithoutASpace)
{
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {QStringLiteral("--multiline")}, desktop.clientEnvironment()))
        << field.errors().toStdString();
    dictateInto(field, {{"after a line feed", "Hi\n", "ok", "Hi\nOk"}});
}

TEST_F(TextFieldsTest, AResultWaitingWhileNoFieldHadFocusIsTypedWhenOneGetsIt)
{
    desktop.deliver(QStringLiteral("waiting text"));
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {}, desktop.clientEnvironment())) << field.errors().toStdString();
    EXPECT_TRUE(field.waitForText(QStringLiteral("Waiting text"))) << field.text().toStdString();
    EXPECT_TRUE(resultCleared());
}

TEST_F(TextFieldsTest, AResultOfADictationStartedInTheAppIsNeitherTypedNorCleared)
{
    FieldClient field;
    ASSERT_TRUE(field.start(KEYBOARD_QT_FIELD, {QStringLiteral("kept")}, desktop.clientEnvironment()));
    const QUuid id = desktop.deliver(QStringLiteral("not for the keyboard"), sonavra::InvocationSource::app());
    settle(400);
    EXPECT_EQ(field.text(), QStringLiteral("kept"));
    const auto pending = desktop.portal().read().pendingResult;
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->id, id);

    // The keyboard is listening all the same: its own result lands.
    desktop.deliver(QStringLiteral("mine"));
    EXPECT_TRUE(field.waitForText(QStringLiteral("kept mine"))) << field.text().toStdString();
}

// Keys pressed on the physical keyboard change the field after GTK told the input method its
// text; the dictated text follows the field as it is when it lands, in both toolkits.
struct EditCase
{
    const char *name;
    QString before;
    int backspaces;
    QString edited;
    QString dictated;
    QString after;
};

class EditedFieldsTest : public TextFieldsTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(EditedFieldsTest, TheTextFollowsKeysPressedJustBefore)
{
    const bool gtk = GetParam();
    const QList<EditCase> cases{
        {"a full stop deleted", "Hi.", 1, "Hi", "Meet me", "Hi meet me"},
        {"a field emptied", "ab", 2, "", "meet me", "Meet me"},
        {"a space deleted", "Done. ", 1, "Done.", "next", "Done. Next"},
    };
    FieldClient field;
    const QProcessEnvironment environment = desktop.clientEnvironment();
    ASSERT_TRUE(gtk ? field.start(QStringLiteral("/usr/bin/python3"), {KEYBOARD_GTK_FIELD}, environment)
                    : field.start(KEYBOARD_QT_FIELD, {}, environment))
        << field.errors().toStdString();
    DesktopPointer keys(environment);
    // The keys are pressed once the keyboard serves the field, as a user sees it.
    ASSERT_TRUE(keys.waitForKeyboardWindow().has_value());
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        field.setText(c.before);
        ASSERT_TRUE(field.waitForText(c.before));
        settle(150);
        for (int i = 0; i < c.backspaces; ++i)
            ASSERT_TRUE(keys.key(XK_BackSpace));
        ASSERT_TRUE(field.waitForText(c.edited)) << "field holds: " << field.text().toStdString();
        desktop.deliver(c.dictated);
        EXPECT_TRUE(field.waitForText(c.after)) << "field holds: " << field.text().toStdString();
        EXPECT_TRUE(resultCleared());
    }
}

INSTANTIATE_TEST_SUITE_P(Toolkits, EditedFieldsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Gtk" : "Qt"; });

// The field's window loses the input focus and gets it back with its text unchanged (another
// program's window came up and the field's was raised again): the field tells nothing new, and
// the text typed next still follows the text before the cursor.
// Off until the focus can be taken from the field reliably on the test display: on a clean run
// the keyboard stayed up with no field focused, however often the focus was set to none.
TEST_F(TextFieldsTest, DISABLED_AFieldThatGetsTheFocusBackUnchangedIsTypedIntoByItsText)
{
    const QProcessEnvironment environment = desktop.clientEnvironment();
    qputenv("DISPLAY", environment.value("DISPLAY").toUtf8());
    qputenv("XAUTHORITY", environment.value("XAUTHORITY").toUtf8());
    DesktopPointer pointer(environment);
    const QList<Case> cases{
        {"a sentence end gets a space and a capital", "Notes.", "world", "Notes. World"},
        {"mid-sentence text is lower-cased after a space", "hello", "The cat", "hello the cat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FieldClient field;
        ASSERT_TRUE(field.start(QStringLiteral("/usr/bin/python3"), {KEYBOARD_GTK_FIELD, c.before}, environment))
            << field.errors().toStdString();
        ASSERT_TRUE(field.waitForText(c.before));
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return sonavra::keyboardkit::activeWindowProgram() == QStringLiteral("gtk-field"); }, 30000));
        ASSERT_TRUE(pointer.waitForKeyboardWindow().has_value());
        settle(300); // the field's text travels through the daemon

        // No window has the input focus, and the pointer is away from the field's window, which
        // would otherwise be focused by it.
        const auto unfocus = [] {
            xcb_connection_t *x = xcb_connect(nullptr, nullptr);
            const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
            xcb_warp_pointer(x, XCB_NONE, screen->root, 0, 0, 0, 0, int16_t(screen->width_in_pixels - 1),
                             int16_t(screen->height_in_pixels / 3));
            xcb_set_input_focus(x, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
            xcb_flush(x);
            xcb_disconnect(x);
        };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                unfocus();
                return QTest::qWaitFor([&] { return !pointer.keyboardWindow().has_value(); }, 2000);
            },
            20000))
            << "the keyboard stayed up with no field focused";
        // The field's window is given the focus back, as the app does at the end of a take.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return sonavra::keyboardkit::raiseWindowOf(QStringLiteral("gtk-field"))
                       && pointer.waitForKeyboardWindow(2000).has_value();
            },
            30000))
            << "the keyboard did not come back to the field";

        desktop.deliver(c.dictated);
        EXPECT_TRUE(field.waitForText(c.after)) << "field holds: " << field.text().toStdString();
        EXPECT_TRUE(resultCleared());
    }
}

// The daemon restarted under a take: the result the app finished meanwhile waits in the shared
// state and lands once the keyboard serves the field again.
TEST_F(TextFieldsTest, AResultFinishedWhileTheDaemonRestartedLandsOnceTheKeyboardIsBack)
{
    FieldClient field;
    const QProcessEnvironment environment = desktop.clientEnvironment();
    // GTK connects its field to the restarted daemon by itself.
    ASSERT_TRUE(
        field.start(QStringLiteral("/usr/bin/python3"), {KEYBOARD_GTK_FIELD, QStringLiteral("Notes.")}, environment))
        << field.errors().toStdString();
    DesktopPointer pointer(environment);
    ASSERT_TRUE(pointer.waitForKeyboardWindow().has_value());
    desktop.portal().update(false, [](sonavra::PortalState &s) {
        s.recordingState = sonavra::RecordingState::recording;
        s.hasCaptureSession = true;
        s.source = sonavra::InvocationSource::keyboard();
    });

    QProcess restart;
    restart.setProcessEnvironment(environment);
    restart.start(QStringLiteral("ibus"), {QStringLiteral("restart")});
    ASSERT_TRUE(restart.waitForFinished(20000));
    // The result arrives while the daemon is coming back and no field is served.
    settle(300);
    const QUuid id = desktop.deliver(QStringLiteral("dictated on"));
    settle(500);
    const std::optional<sonavra::PendingResult> waiting = desktop.portal().read().pendingResult;
    ASSERT_TRUE(waiting.has_value()) << "a result nobody could type was dropped";
    EXPECT_EQ(waiting->id, id);

    ASSERT_TRUE(desktop.activateKeyboard());
    EXPECT_TRUE(field.waitForText(QStringLiteral("Notes. Dictated on"), 20000)) << field.text().toStdString();
    EXPECT_TRUE(resultCleared());
}

} // namespace
} // namespace keyboard::test

namespace keyboard::test {
namespace {

// The host program and bringing it back: what the keyboard reads of the focused window, and
// what the app calls to return the user to the program dictation started in.
TEST_F(TextFieldsTest, TheFocusedProgramIsKnownAndCanBeBroughtBack)
{
    const QProcessEnvironment environment = desktop.clientEnvironment();
    qputenv("DISPLAY", environment.value("DISPLAY").toUtf8());
    qputenv("XAUTHORITY", environment.value("XAUTHORITY").toUtf8());
    FieldClient gtk;
    ASSERT_TRUE(gtk.start(QStringLiteral("/usr/bin/python3"), {KEYBOARD_GTK_FIELD}, environment));
    const auto active = [](const QString &program) {
        return QTest::qWaitFor([&] { return sonavra::keyboardkit::activeWindowProgram() == program; }, 30000);
    };
    EXPECT_TRUE(active(QStringLiteral("gtk-field")));
    FieldClient qt;
    ASSERT_TRUE(qt.start(KEYBOARD_QT_FIELD, {}, environment));
    EXPECT_TRUE(active(QStringLiteral("keyboard_qt_field")));

    // Where no window manager says, the window is raised and given the input focus itself.
    EXPECT_TRUE(sonavra::keyboardkit::raiseWindowOf(QStringLiteral("gtk-field")));
    EXPECT_FALSE(sonavra::keyboardkit::raiseWindowOf(QStringLiteral("no-such-program")));
}

} // namespace
} // namespace keyboard::test
