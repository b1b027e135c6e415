// The history overlay's header and footer: entering and leaving selection mode, copying and
// deleting the selection, the logo reset and the overlay's pull, over a real database.
#include "support/state/StateFixture.h"
#include "support/history/RecordingFixtures.h"
#include "tests/support/screens/ScreenRig.h"

#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// A statically linked QML module has to be named in the code, or the linker may drop its plugin
// and the import of Sonavra.Home fails at load.
Q_IMPORT_QML_PLUGIN(Sonavra_HomePlugin)

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// The overlay with the header over the list and the footer under it, as the home screen
// places them.
constexpr const char *kOverlay = R"(
Item {
    anchors.fill: parent
    property alias overlay: overlay
    property int confirmations: 0
    HomeOverlayManager { id: overlay; windowHeight: 800; startsExpanded: true }
    HistoryHeader { id: header; objectName: "header"; width: parent.width; overlayManager: overlay; copiedNoticeMs: 60000 }
    HistoryContent { anchors.top: header.bottom; anchors.bottom: footer.top; width: parent.width }
    HistoryFooter {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        overlayManager: overlay
        onConfirmDelete: parent.confirmations++
    }
}
)";

// Joins a history over a test database with a window that shows the overlay. A test first stores
// its recordings, then calls show, and only then uses the items. Members are destroyed in reverse
// order, so the window and its items go before the history they are bound to.
struct Bars
{
    StateFixture fixture;
    ScreenRig rig;
    // Null until show has loaded the overlay, so overlay() may not be called earlier.
    QQuickItem *root = nullptr;

    Bars()
    {
        // The imports must be in place before show loads the overlay, whose types come from these
        // modules.
        rig.addImport("Sonavra.State");
        rig.addImport("Sonavra.Home");
        rig.addImport("Sonavra.History");
    }
    HistoryManager &history() { return fixture.historyManager(); }
    // Dates the recording n seconds back, so a larger n is an older one. The copy handed back
    // gives the test the id it needs for selections.
    RecordingMetadata store(int n, const QString &text)
    {
        RecordingMetadata recording = test::makeRecording(n, QDateTime::currentDateTimeUtc().addSecs(-n), text);
        history().repository().save(recording);
        return recording;
    }
    void show(int stored)
    {
        // A saved recording reaches the list with a delay, so this waits until the expected number
        // is there, for 30 seconds at most. Loading earlier could show a list that is still
        // filling.
        EXPECT_TRUE(QTest::qWaitFor([&] { return history().paginatedResults().size() == stored; }, 30000));
        root = rig.load(kOverlay);
        ASSERT_TRUE(root);
        rig.settle();
    }
    QObject *overlay() { return root->property("overlay").value<QObject *>(); }
    QQuickItem *header() { return rig.find("header"); }
    // A missing item counts as disabled, so a test that cares about the difference has to look for
    // the item itself.
    bool enabled(const char *name) { return rig.find(name) && rig.find(name)->isEnabled(); }
    bool shown(const char *name) { return ScreenRig::isShown(rig.find(name)); }
};

} // namespace

TEST(HistoryHeader, SelectCopyAndDoneWorkOnTheSelection)
{
    Bars b;
    // The three texts cover the copy rules: one with spaces and a newline to trim, one plain, and
    // one empty.
    const RecordingMetadata first = b.store(1, QStringLiteral("  first note \n"));
    const RecordingMetadata second = b.store(2, QStringLiteral("second note"));
    const RecordingMetadata silent = b.store(3, QString());
    b.show(3);
    EXPECT_EQ(b.rig.find("selectButton")->property("text"), "Select");
    EXPECT_TRUE(b.shown("historySearchField"));
    // The button does not exist at all in this mode, so the lookup itself is tested, not its
    // enabled state.
    EXPECT_FALSE(b.rig.find("copyButton")) << "no Copy while browsing";

    b.rig.click("selectButton");
    EXPECT_TRUE(b.history().isSelecting());
    EXPECT_EQ(b.rig.find("selectButton")->property("text"), "Done");
    EXPECT_FALSE(b.enabled("copyButton")) << "nothing selected yet";
    EXPECT_TRUE(b.shown("selectionBar"));
    EXPECT_FALSE(b.shown("historySearchField"));
    b.rig.saveBoth("history", "historyOverlay", "selecting");

    // Recordings with no text copy nothing and show no notice.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    // Only the recording without text is selected. The clipboard holds a known word, so any write
    // to it would show.
    b.history().setSelection({silent.id});
    b.rig.settle();
    b.rig.click("copyButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    EXPECT_FALSE(b.header()->property("copiedToClipboardIsDisplayed").toBool());

    b.history().setSelection({first.id, second.id, silent.id});
    b.rig.settle();
    b.rig.click("copyButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), b.history().selectedTranscriptsText());
    // The texts are trimmed and joined by a blank line. Either order passes, as the test ties
    // itself to no sorting of the selection.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("first note\n\nsecond note"))
                || QGuiApplication::clipboard()->text().contains(QStringLiteral("second note\n\nfirst note")));
    EXPECT_TRUE(b.header()->property("copiedToClipboardIsDisplayed").toBool());
    EXPECT_TRUE(b.shown("copiedNotice"));
    // The logo makes way while the notice is up.
    EXPECT_EQ(b.rig.find("historyLogo")->opacity(), 0.0);
    EXPECT_TRUE(b.history().isSelecting()) << "copying leaves selection mode as it was";
    b.rig.saveBoth("history", "historyOverlay", "copied");

    // The overlay sets the notice to stay 60000 ms, so it is the tap that hides it here and not
    // the timer.
    b.rig.click("copiedNotice");
    EXPECT_FALSE(b.header()->property("copiedToClipboardIsDisplayed").toBool()) << "a tap hides the notice";

    b.rig.click("selectButton");
    EXPECT_FALSE(b.history().isSelecting());
    EXPECT_TRUE(b.history().selection().isEmpty()) << "Done clears the selection";
}

TEST(HistoryHeader, TheCopiedNoticeHidesAfterItsWait)
{
    Bars b;
    const RecordingMetadata first = b.store(1, QStringLiteral("first note"));
    b.show(1);
    // Shortens the wait from the overlay's 60000 ms, and has to come before the copy that starts
    // it. The 30000 below is only an upper limit for slow machines.
    b.header()->setProperty("copiedNoticeMs", 400);
    b.history().setIsSelecting(true);
    b.history().setSelection({first.id});
    b.rig.settle();
    b.rig.click("copyButton");
    EXPECT_TRUE(b.header()->property("copiedToClipboardIsDisplayed").toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b.header()->property("copiedToClipboardIsDisplayed").toBool(); }, 30000));
}

TEST(HistoryHeader, SelectIsDisabledOnlyForAnEmptyListWhileBrowsing)
{
    Bars b;
    // With no recordings the expected count is 0, and the overlay is loaded over an empty list.
    b.show(0);
    EXPECT_FALSE(b.enabled("selectButton"));
    EXPECT_FALSE(b.shown("historySearchField")) << "no history, no search field";
    b.history().setIsSelecting(true);
    b.rig.settle();
    // The same button leaves selection mode, so disabling it here would trap the user in that
    // mode.
    EXPECT_TRUE(b.enabled("selectButton")) << "Done stays enabled for an empty list";
    EXPECT_FALSE(b.enabled("selectAllButton")) << "nothing to select";
    EXPECT_FALSE(b.enabled("trashButton"));
}

TEST(HistoryHeader, TheLogoResetsTheHistoryAndCollapsesTheOverlay)
{
    Bars b;
    const RecordingMetadata first = b.store(1, QStringLiteral("banana bread"));
    b.show(1);
    // Search, selection mode and selection are all set first, so that the one click has each of
    // them to reset.
    b.history().setSearchText(QStringLiteral("banana"));
    b.history().refreshSearchResults();
    b.history().setIsSelecting(true);
    b.history().setSelection({first.id});
    b.rig.settle();
    // Without this the collapse checked at the end could pass on an overlay that never was
    // expanded.
    ASSERT_TRUE(b.overlay()->property("isExpandedDetent").toBool());

    b.rig.click("historyLogo");
    EXPECT_EQ(b.history().searchText(), QString());
    EXPECT_FALSE(b.history().isSelecting());
    EXPECT_TRUE(b.history().selection().isEmpty());
    EXPECT_FALSE(b.overlay()->property("isExpandedDetent").toBool()) << "the overlay collapses";
}

TEST(HistoryHeader, ThePullFadesTheButtonsAndShrinksTheLogoPastHalfway)
{
    Bars b;
    b.store(1, QStringLiteral("banana bread"));
    b.show(1);
    // The copy button is there only in selection mode, and the loop reads its opacity.
    b.history().setIsSelecting(true);
    b.rig.settle();
    // One pull and what it should give: how far it has gone, then the opacity of the side buttons
    // and the scale of the logo.
    struct Case
    {
        double progress;
        double sideOpacity;
        double logoScale;
    };
    // The buttons fade evenly, as 1 - progress kept between 0 and 1: 0.6 gives 0.4, and -0.2 stays
    // at 1. The logo jumps instead: full size up to and including 0.5, half size beyond it.
    // Progress 1.0 becomes a pull of -124.999, negative because the overlay is pulled down.
    for (const Case c :
         {Case{-0.2, 1.0, 1.0}, Case{0.0, 1.0, 1.0}, Case{0.5, 0.5, 1.0}, Case{0.6, 0.4, 0.5}, Case{1.0, 0.0, 0.5}}) {
        // Only a pull short of the threshold: a full one collapses the overlay as well.
        QMetaObject::invokeMethod(b.overlay(), "updatePullToCollapse", Q_ARG(double, -c.progress * 124.999));
        b.rig.settle();
        SCOPED_TRACE(c.progress);
        EXPECT_NEAR(b.rig.find("selectButton")->opacity(), c.sideOpacity, 0.01);
        EXPECT_NEAR(b.rig.find("copyButton")->opacity(), c.sideOpacity, 0.01);
        EXPECT_NEAR(b.rig.find("historyLogo")->scale(), c.logoScale, 0.01);
    }
}

TEST(HistoryFooter, TheSelectionBarSelectsClearsAndAsksBeforeDeleting)
{
    Bars b;
    const RecordingMetadata first = b.store(1, QStringLiteral("first"));
    const RecordingMetadata second = b.store(2, QStringLiteral("second"));
    b.show(2);
    b.history().setIsSelecting(true);
    b.rig.settle();
    // The trash needs a selection, and entering the mode selects nothing.
    EXPECT_FALSE(b.enabled("trashButton"));

    b.rig.click("selectAllButton");
    EXPECT_EQ(b.history().selection(), (QSet<QUuid>{first.id, second.id}));
    // Once everything is selected, the bar offers to clear instead.
    ASSERT_TRUE(b.rig.find("clearButton"));
    b.rig.saveBoth("history", "historyFooter", "allSelected");

    b.rig.click("trashButton");
    // The footer only sends confirmDelete, which the test overlay counts. Deleting is left to
    // whoever handles that signal.
    EXPECT_EQ(b.root->property("confirmations").toInt(), 1);
    EXPECT_EQ(b.history().selection().size(), 2) << "the trash only asks";
    // Asks the repository itself, so a deletion that the list had not shown yet would be noticed.
    EXPECT_EQ(b.history().repository().fetchRecent(10).size(), 2u);

    b.rig.click("clearButton");
    EXPECT_TRUE(b.history().selection().isEmpty());
    // An empty selection brings the select button back.
    EXPECT_TRUE(b.rig.find("selectAllButton"));
}

TEST(HistoryFooter, DraggingTheOverlayEndsSearchAndSelection)
{
    Bars b;
    const RecordingMetadata first = b.store(1, QStringLiteral("banana bread"));
    b.show(1);
    b.rig.click("historySearchField");
    // No stored recording contains this word, so the list is empty because of the search and not
    // for lack of history.
    b.rig.type(QStringLiteral("zebra"));
    b.rig.settle();
    EXPECT_TRUE(b.shown("historySearchField")) << "a search that finds nothing keeps the field";
    EXPECT_TRUE(b.rig.find("historyFooter")->property("searchIsFocused").toBool());

    // Entering selection mode drops the focus and keeps the text.
    b.history().setIsSelecting(true);
    b.rig.settle();
    EXPECT_FALSE(b.rig.find("historyFooter")->property("searchIsFocused").toBool());
    EXPECT_EQ(b.history().searchText(), QStringLiteral("zebra"));
    // Gives the drag a selection to clear, next to the search text that is still set.
    b.history().setSelection({first.id});

    // Starting to drag the overlay ends both at once.
    QMetaObject::invokeMethod(b.overlay(), "dragChanged", Q_ARG(double, 0.0));
    // The drag distance was 0, so the start of a drag is enough, before the overlay has moved.
    b.rig.settle();
    EXPECT_EQ(b.history().searchText(), QString());
    EXPECT_FALSE(b.history().isSelecting());
    EXPECT_TRUE(b.history().selection().isEmpty());
    // The field keeps text of its own, so it is checked apart from the search text of the history.
    EXPECT_EQ(b.rig.find("historySearchField")->property("text").toString(), QString()) << "the typed text goes too";
}
