// The instructions editor over the real mode manager: every change stored at once, a new mode
// added and published by its first change, and Clear behind its confirmation.
#include "ModesScreen.h"

#include "shell/bridge/Portal.h"

#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Starts with two stored modes. They are members made by the base class's make, so they exist
// before the constructor body stores them; changing one later has no effect on the manager until
// updateMode is called.
struct PromptScreen : ModesScreen
{
    Mode voice = make(ModeType::voice);
    Mode custom = make(ModeType::custom, "Pirate");

    PromptScreen() { storeModes({voice, custom}); }
    void open(const Mode &mode, bool sheet = false)
    {
        // The context is 1 inside a sheet and 0 otherwise, which the tests see in the header's
        // plain property.
        root = rig.load("ModePromptView { }",
                        {{"mode", QVariant::fromValue(ModeValue(mode))}, {"presentationContext", sheet ? 1 : 0}});
        rig.settle();
    }
    // Hands the editor's signal the whole new text at once, as a replacement and not as added
    // keystrokes; focus and the keyboard play no part.
    void type(const QString &text)
    {
        QMetaObject::invokeMethod(item("promptEditor"), "textEdited", Q_ARG(QString, text));
        rig.settle();
    }
};

} // namespace

TEST(ModePromptView, EveryChangeIsStoredAtOnceAndWrittenSoonAfter)
{
    PromptScreen p;
    // The prompt must be empty in the manager as well as in the copy passed to the view, or the
    // Clear button would have something to clear.
    p.custom.prompt.clear();
    p.modes().updateMode(p.custom, 0);
    p.open(p.custom);
    EXPECT_FALSE(p.shown("clearButton"));
    EXPECT_FALSE(p.item("customHeader")->property("plain").toBool());
    p.rig.saveBoth("modelsmodes", "modePromptView", "empty");
    p.type("Talk like a pirate.");
    EXPECT_EQ(p.stored(p.custom.key)->prompt, "Talk like a pirate.");
    EXPECT_TRUE(p.shown("clearButton"));
    p.rig.saveBoth("modelsmodes", "modePromptView", "written");
    const QString file = p.fixture.modesPath() + "/" + p.custom.key + ".json";
    // The file is written later than the manager is updated, so it is opened anew on each try; a
    // file that is missing or still holds the old text just means another round.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("Talk like a pirate.");
        },
        30000));
}

TEST(ModePromptView, TheEditorFillsItsCardWrapsAndKeepsTheCaretInView)
{
    PromptScreen p;
    p.custom.prompt.clear();
    p.modes().updateMode(p.custom, 0);
    p.open(p.custom);
    QQuickItem *card = p.item("promptEditor");
    QQuickItem *body = p.item("screenBody");
    ASSERT_TRUE(card && body);
    EXPECT_NEAR(card->height(), body->height() - 32, 1) << "the editor takes the height below the header";
    EXPECT_NEAR(card->width(), body->width() - 32, 1);
    p.rig.saveBoth("modelsmodes", "modePromptView", "placeholder");

    // A tap on the card, then typing as a user types: a long paragraph and many short lines.
    p.rig.click(card);
    // This is the inner text item, which takes the focus and has the caret; promptEditor is the
    // card around it.
    QQuickItem *editor = p.item("editor");
    ASSERT_TRUE(editor->hasActiveFocus()) << "a tap on the card focuses the editor";
    const QString paragraph = QStringLiteral(
        "Rewrite the message as a pirate would say it, with plenty of nautical words and a cheerful tone. ");
    p.rig.type(paragraph);
    EXPECT_GT(editor->property("lineCount").toInt(), 1) << "a long line wraps inside the card";
    EXPECT_LE(editor->property("contentWidth").toReal(), editor->width() + 1);
    p.rig.saveBoth("modelsmodes", "modePromptView", "wrapped");
    for (int i = 0; i < 40; ++i) {
        p.rig.type(QStringLiteral("Line %1").arg(i));
        QTest::keyClick(&p.rig.window(), Qt::Key_Return);
    }
    p.rig.type(QStringLiteral("The end."));
    p.rig.settle();
    EXPECT_TRUE(p.stored(p.custom.key)->prompt.endsWith("Line 39\nThe end.")) << "every key reached the mode";
    // A Flickable places its children in a content item, so the scrolling item is the editor's
    // grandparent, not its parent.
    QQuickItem *flick = editor->parentItem() ? editor->parentItem()->parentItem() : nullptr;
    ASSERT_TRUE(flick);
    const double contentY = flick->property("contentY").toReal();
    EXPECT_GT(contentY, 0) << "the editor scrolled with the text";
    const QRectF caret = editor->property("cursorRectangle").toRectF();
    // The caret is compared with the visible band, which runs from contentY to contentY plus the
    // height. With contentY 500 and height 300, a caret from 780 to 800 is in view and one ending
    // at 820 is not.
    EXPECT_GE(caret.top(), contentY - 1) << "the caret stays in view";
    EXPECT_LE(caret.bottom(), contentY + flick->height() + 1) << "the caret stays in view";
    p.rig.saveBoth("modelsmodes", "modePromptView", "scrolled");
}

TEST(ModePromptView, ANewModeIsAddedAndPublishedByItsFirstChange)
{
    PromptScreen p;
    // make only builds the mode; until the first edit the manager does not hold it.
    const Mode fresh = p.make(ModeType::custom, "Haiku");
    p.open(fresh, true);
    EXPECT_TRUE(p.item("customHeader")->property("plain").toBool());
    p.type("Answer in a haiku.");
    ASSERT_TRUE(p.stored(fresh.key));
    Portal portal(Portal::Source::keyboard, p.fixture.dirs().container() + "/appState.json", nullptr);
    QStringList published;
    // Reads the keys from the state file, since being stored in the manager does not by itself
    // show that the mode was published.
    for (const PortalMode &mode : portal.read().modes)
        published << mode.key;
    EXPECT_TRUE(published.contains(fresh.key));
}

TEST(ModePromptView, ClearAsksFirstAndBackKeepsTheText)
{
    PromptScreen p;
    p.custom.prompt = QStringLiteral("Keep me.");
    p.modes().updateMode(p.custom, 0);
    p.open(p.custom);
    p.rig.click("clearButton");
    ASSERT_TRUE(p.shown("clearModal"));
    p.rig.saveBoth("modelsmodes", "modePromptView", "clearConfirmation");
    p.rig.click("clearBackButton");
    // Back closes the question and leaves the stored prompt as it was, so the same button can ask
    // again below.
    EXPECT_FALSE(p.shown("clearModal"));
    EXPECT_EQ(p.stored(p.custom.key)->prompt, "Keep me.");

    p.rig.click("clearButton");
    p.rig.click("confirmClearButton");
    // Confirming stores the empty prompt straight away, with no further step to save it, and the
    // button goes because nothing is left to clear.
    EXPECT_EQ(p.stored(p.custom.key)->prompt, "");
    EXPECT_FALSE(p.shown("clearButton"));
}
