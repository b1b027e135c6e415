// The mode list over the real mode and settings managers: cards in order with their marks,
// opening a mode, adding one of the first missing kind, and storing the order after a drag.
#include "ModesScreen.h"
#include "support/QtPrinters.h"

#include "models/Model.h"
#include "shell/bridge/Portal.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Adds the list view to the shared screen, with helpers that look the cards up afresh on each
// call, since a reorder can change which item stands at a position.
struct List : ModesScreen
{
    void open()
    {
        root = rig.load("ModeListView { }");
        rig.settle();
    }
    // Settles first, so that names are read after pending changes to the list have reached the
    // visible rows.
    QStringList cardNames()
    {
        rig.settle();
        QStringList names;
        for (QQuickItem *row : rig.findVisible("modeRow"))
            names << row->findChild<QQuickItem *>("modeName")->property("text").toString();
        return names;
    }
    // The index counts visible rows. Past the last one, value() gives null, so a caller that
    // dereferences the result must know the card is there.
    QQuickItem *card(int index) { return rig.findVisible("modeRow").value(index); }
};

} // namespace

TEST(ModeListView, ShowsTheModesInOrderWithTheirMarksOrTheUpdateNote)
{
    List l;
    Mode voice = l.make(ModeType::voice);
    Mode old = l.make(ModeType::message);
    // The legacy cloud model is what makes this card show the update note in place of its marks.
    old.voiceModelID = Model::vantorCloudLegacy().id;
    Mode llm = l.make(ModeType::email);
    llm.languageModelEnabled = true;
    // The model is unknown but its provider is known, so the card can still show the provider's
    // logo, with status 2.
    llm.languageModelID = QStringLiteral("no-such-model");
    llm.languageModelProviderID = QStringLiteral("openai");
    Mode nothing = l.make(ModeType::note);
    nothing.languageModelEnabled = true;
    nothing.languageModelID = QStringLiteral("no-such-model");
    nothing.languageModelProviderID = QStringLiteral("no-such-provider");
    l.storeModes({voice, old, llm, nothing});
    l.open();
    EXPECT_EQ(l.cardNames(), (QStringList{voice.name, old.name, llm.name, nothing.name}));

    // False both when the card has no such child and when the child exists but is hidden, so the
    // negative checks hold for either way of leaving a mark out.
    const auto shownIn = [&](int index, const char *name) {
        QQuickItem *found = l.card(index)->findChild<QQuickItem *>(name);
        return found && ScreenRig::isShown(found);
    };
    EXPECT_TRUE(shownIn(1, "updateAvailableLabel"));
    EXPECT_FALSE(shownIn(1, "modeMarks"));
    EXPECT_FALSE(shownIn(0, "updateAvailableLabel"));
    EXPECT_TRUE(shownIn(2, "languageLogo")); // the provider's logo, in the warning state
    EXPECT_EQ(l.card(2)->findChild<QQuickItem *>("languageLogo")->property("status").toInt(), 2);
    EXPECT_FALSE(shownIn(3, "languageLogo")); // neither model nor provider found
    l.rig.saveBoth("modelsmodes", "modeListView", "list");
}

TEST(ModeListView, ATapOpensTheModeAndAddOpensTheFirstMissingKindUnstored)
{
    List l;
    Mode voice = l.make(ModeType::voice);
    Mode message = l.make(ModeType::message);
    l.storeModes({voice, message});
    l.open();
    // Sends the list's own signal with a row index, so this part does not depend on where the card
    // is drawn.
    QMetaObject::invokeMethod(l.item("modeList"), "tapped", Q_ARG(int, 1));
    ASSERT_EQ(l.routes().path().size(), 1);
    EXPECT_EQ(l.routes().path().last().modePayload->key, message.key);
    QMetaObject::invokeMethod(l.item("modeList"), "tapped", Q_ARG(int, 1)); // the same route again
    EXPECT_EQ(l.routes().path().size(), 1);

    l.rig.click("addModeButton");
    ASSERT_EQ(l.routes().path().size(), 2);
    // Voice and message are already stored, which leaves email as the first missing kind.
    EXPECT_EQ(l.routes().path().last().modePayload->type, ModeType::email);
    EXPECT_EQ(l.modes().modes().size(), 2); // not stored by the list
}

// From the keyboard: Tab reaches the cards in their order, between the header and the add
// button, and Enter or Space opens the card that holds the focus.
TEST(ModeListView, TabReachesEveryCardAndEnterOrSpaceOpensIt)
{
    struct Case
    {
        int tabs; // from the first card
        Qt::Key key;
        int opened;
    };
    // Return and Enter are separate keys in Qt, the main one and the keypad one, so both are tried
    // along with Space.
    for (const Case c : {Case{0, Qt::Key_Return, 0}, Case{1, Qt::Key_Space, 1}, Case{2, Qt::Key_Enter, 2}}) {
        SCOPED_TRACE(c.opened);
        // A fresh screen for each case starts with an empty route path, which the check for
        // exactly one route relies on.
        List l;
        Mode voice = l.make(ModeType::voice);
        Mode message = l.make(ModeType::message);
        Mode email = l.make(ModeType::email);
        l.storeModes({voice, message, email});
        l.open();
        // Focus sits on an item directly inside the card, so the parent is compared with each
        // card. The result is -1 while focus is elsewhere, as in the header.
        const auto focusedCard = [&]() -> int {
            QQuickItem *focus = l.rig.window().activeFocusItem();
            for (int i = 0; i < 3; ++i)
                if (focus && focus->parentItem() == l.card(i))
                    return i;
            return -1;
        };
        // The number of stops before the first card is left open; the limit of 6 ends the loop if
        // Tab never gets there.
        for (int i = 0; i < 6 && focusedCard() != 0; ++i) {
            QTest::keyClick(&l.rig.window(), Qt::Key_Tab);
            l.rig.settle();
        }
        ASSERT_EQ(focusedCard(), 0) << "Tab reaches the first card";
        for (int i = 0; i < c.tabs; ++i) {
            QTest::keyClick(&l.rig.window(), Qt::Key_Tab);
            l.rig.settle();
        }
        ASSERT_EQ(focusedCard(), c.opened);
        QTest::keyClick(&l.rig.window(), c.key);
        l.rig.settle();
        ASSERT_EQ(l.routes().path().size(), 1);
        EXPECT_EQ(l.routes().path().last().modePayload->key, (QList<Mode>{voice, message, email})[c.opened].key);
        // Only the last case stands on the last card, from where one more Tab must leave the list.
        if (c.opened == 2) {
            QTest::keyClick(&l.rig.window(), Qt::Key_Tab);
            l.rig.settle();
            EXPECT_EQ(l.rig.window().activeFocusItem(), l.item("addModeButton"))
                << "the add button comes after the cards";
        }
    }
}

TEST(ModeListView, TheOrderIsStoredAndPublishedWhenADragEnds)
{
    List l;
    Mode voice = l.make(ModeType::voice);
    Mode message = l.make(ModeType::message);
    Mode note = l.make(ModeType::note);
    l.storeModes({voice, message, note});
    l.open();
    QQuickItem *list = l.item("modeList");
    // The drag is played through the list's property and signal, without a mouse: an index of 0 or
    // more means a card is lifted, and -1 means the drag is over.
    list->setProperty("draggingIndex", 0);
    l.rig.settle();
    EXPECT_EQ(l.card(1)->opacity(), 0.25);
    EXPECT_EQ(l.card(0)->opacity(), 1);
    l.rig.saveBoth("modelsmodes", "modeListView", "dragging");
    // Moving row 0 to row 2 turns voice, message, note into message, note, voice.
    QMetaObject::invokeMethod(list, "moved", Q_ARG(int, 0), Q_ARG(int, 2));
    list->setProperty("draggingIndex", -1);
    l.rig.settle();
    EXPECT_EQ(l.cardNames(), (QStringList{message.name, note.name, voice.name}));
    EXPECT_EQ(l.settings().settings().modeKeys, (QStringList{message.key, note.key, voice.key}));
    // Reads the published state back from its file, so the order is checked as another reader
    // would find it and not only in the settings.
    Portal portal(Portal::Source::keyboard, l.fixture.dirs().container() + "/appState.json", nullptr);
    QStringList published;
    for (const PortalMode &mode : portal.read().modes)
        published << mode.key;
    EXPECT_EQ(published, (QStringList{message.key, note.key, voice.key}));

    // A drag released over its own place still stores the order.
    list->setProperty("draggingIndex", 1);
    // Emptying the stored order in mid-drag means the keys found below can only have been written
    // when the drag ended, although no card moved.
    l.settings().setModeKeys({});
    list->setProperty("draggingIndex", -1);
    l.rig.settle();
    EXPECT_EQ(l.settings().settings().modeKeys, (QStringList{message.key, note.key, voice.key}));
}

// A mode whose file did not read is not listed; the user's drag of the others keeps its place in
// the stored order, so that it comes back there once its file is mended.
TEST(ModeListView, ADragKeepsThePlaceOfAModeWhoseFileDidNotRead)
{
    List l;
    const Mode message = l.make(ModeType::message);
    const Mode email = l.make(ModeType::email);
    const Mode note = l.make(ModeType::note);
    QDir().mkpath(l.modes().folder());
    // Writes a mode's file by hand, whole or cut to its first bytes. A failed ASSERT_TRUE leaves
    // only this lambda, so the test itself would run on.
    const auto write = [&](const Mode &mode, std::optional<qsizetype> cut = std::nullopt) {
        QFile file(l.modes().folder() + "/" + mode.key + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray whole = QJsonDocument(mode.toJson()).toJson();
        file.write(cut ? whole.left(*cut) : whole);
    };
    write(message);
    // The first 120 bytes stop inside the JSON object, so the file exists but cannot be parsed.
    write(email, 120);
    write(note);
    // The stored order names all three modes, including the one that will not load; its place must
    // come from here, as the list never shows it.
    l.settings().setModeKeys({message.key, email.key, note.key});
    // Loading is a coroutine, so the test blocks here until it is done; otherwise the view could
    // open on an unfinished list.
    QCoro::waitFor(l.modes().loadModes(l.settings().settings().modeKeys));
    l.open();
    ASSERT_EQ(l.cardNames(), (QStringList{message.name, note.name}));

    // Lift the first card and carry it below the second.
    QQuickWindow &window = l.rig.window();
    const QPointF from = l.card(0)->mapToScene(QPointF(l.card(0)->width() / 2, l.card(0)->height() / 2));
    // Aims at nine tenths of the second card's height, well past its middle, so that the drop
    // counts as below it.
    const QPointF to = l.card(1)->mapToScene(QPointF(l.card(1)->width() / 2, l.card(1)->height() * 0.9));
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    // The press has to be held until the list reports the card as lifted; moves sent sooner would
    // not belong to a drag.
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.item("modeList")->property("draggingIndex").toInt() == 0; }, 30000));
    // Twelve small moves lead from start to target, with step 6 half way, so the list sees a path
    // and not one jump.
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(&window, (from + (to - from) * step / 12.0).toPoint(), 5);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, to.toPoint(), 5);
    l.rig.settle();
    EXPECT_EQ(l.cardNames(), (QStringList{note.name, message.name}));
    // The unread email mode came right after message and still does: message, email, note becomes
    // note, message, email.
    EXPECT_EQ(l.settings().settings().modeKeys, (QStringList{note.key, message.key, email.key}));
}
