// The mode editor over the real mode manager: new and stored modes, leaving with and without
// instructions, deleting, the cloud voice-model offer, the exclusive switches and the refresh
// that follows the manager by key.
#include "ModesScreen.h"
#include "support/screens/WindowDriver.h"

#include "models/Model.h"
#include "platform/crash/CrashReporter.h"
#include "shell/bridge/Portal.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Pulls the statically linked QML module into this program so that its types can be loaded. It
// declares a function of the global namespace and so has to stay outside the namespaces below.
Q_IMPORT_QML_PLUGIN(Sonavra_ModelsModesPlugin)

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Opens the mode editor over a chosen set of stored modes. Tests compare three views of a mode:
// the editor's own copy from edited(), the manager's from stored(), and the published keys.
struct Editor : ModesScreen
{
    Mode voice = make(ModeType::voice);
    Mode message = make(ModeType::message);

    // An empty list means the default pair, so this constructor cannot set up an editor without
    // any stored mode. When a list is given, voice and message are still built but not stored
    // unless they are in it.
    explicit Editor(const QList<Mode> &stored = {})
    {
        storeModes(stored.isEmpty() ? QList<Mode>{voice, message} : stored);
    }
    // May be called again on the same Editor; root then points to the new view, and items found in
    // the earlier one should not be used any more.
    void open(const Mode &mode)
    {
        root = rig.load("ModeView { }", {{"mode", QVariant::fromValue(ModeValue(mode))}});
        rig.settle();
    }
    // The value the editor is working on, which can exist while the manager holds no mode with
    // that key.
    Mode edited() const { return root->property("mode").value<ModeValue>().value; }
    // Opens the state file anew on each call, so it reports what has been published by then.
    QStringList publishedKeys()
    {
        QStringList keys;
        Portal portal(Portal::Source::keyboard, fixture.dirs().container() + "/appState.json", nullptr);
        for (const PortalMode &mode : portal.read().modes)
            keys << mode.key;
        return keys;
    }
    // Sends the switch's signal with the wanted state instead of clicking, so the call means "turn
    // on" or "turn off" and never depends on the current position.
    void toggle(const QString &name, bool on)
    {
        QMetaObject::invokeMethod(item(name), "toggled", Q_ARG(bool, on));
        rig.settle();
    }
};

} // namespace

TEST(ModeView, ANewModeLeftByCancelIsDiscardedAndByTheLeadingButtonIsCreated)
{
    Editor e;
    const Mode fresh = e.make(ModeType::email);
    e.open(fresh);
    EXPECT_TRUE(e.shown("cancelButton"));
    EXPECT_FALSE(e.shown("deleteButton"));
    // This button is judged by its opacity: 0 while the mode is new, 1 once it is stored.
    EXPECT_EQ(e.item("moreButton")->opacity(), 0);
    e.rig.saveBoth("modelsmodes", "modeView", "new");
    e.rig.click("cancelButton");
    EXPECT_FALSE(e.stored(fresh.key));

    // Cancel stored nothing, so the same mode can be opened again as a new one, this time to be
    // kept.
    e.open(fresh);
    e.rig.click("leaveButton");
    // Leaving is enough to store the mode, even though nothing was edited; it also becomes the
    // active one.
    ASSERT_TRUE(e.stored(fresh.key));
    EXPECT_EQ(e.modes().activeMode().key, fresh.key);
    EXPECT_TRUE(e.publishedKeys().contains(fresh.key));
}

TEST(ModeView, TheFirstEditStoresActivatesAndPublishesTheModeAndLaterEditsReplaceIt)
{
    Editor e;
    const Mode fresh = e.make(ModeType::note);
    e.open(fresh);
    // The picker takes a position, not a behavior: 1 stores mix here, and 2 stores lower below.
    QMetaObject::invokeMethod(e.item("mediaPlaybackPicker"), "choose", Q_ARG(QVariant, 1)); // Keep Playing
    e.rig.settle();
    ASSERT_TRUE(e.stored(fresh.key));
    EXPECT_EQ(e.stored(fresh.key)->mediaPlaybackBehavior, MediaPlaybackBehavior::mix);
    EXPECT_EQ(e.modes().activeMode().key, fresh.key);
    EXPECT_TRUE(e.publishedKeys().contains(fresh.key));
    EXPECT_TRUE(e.shown("deleteButton"));
    EXPECT_EQ(e.item("moreButton")->opacity(), 1);

    QMetaObject::invokeMethod(e.item("mediaPlaybackPicker"), "choose", Q_ARG(QVariant, 2));
    e.rig.settle();
    // Two modes at the start plus the new one make 3; a second edit that added instead of
    // replacing would make 4.
    EXPECT_EQ(e.modes().modes().size(), 3);
    EXPECT_EQ(e.stored(fresh.key)->mediaPlaybackBehavior, MediaPlaybackBehavior::lower);
    e.rig.saveBoth("modelsmodes", "modeView", "stored");
}

TEST(ModeView, ACustomModeWithoutInstructionsCannotBeLeftAndASpaceCounts)
{
    Editor e;
    Mode custom = e.make(ModeType::custom, "Pirate");
    custom.prompt.clear();
    e.open(custom);
    EXPECT_EQ(e.item("instructionsRow")->property("detail").toString(), "Blank");
    // Storing the mode first shows that the missing instructions alone hold the user back, not the
    // mode being new.
    QMetaObject::invokeMethod(e.item("mediaPlaybackPicker"), "choose", Q_ARG(QVariant, 3));
    e.rig.settle(); // any edit stores the mode
    ASSERT_TRUE(e.stored(custom.key));
    e.rig.click("leaveButton");
    // The click does not leave; it marks the row, whose detail changes from "Blank" to "Required".
    EXPECT_TRUE(e.root->property("instructionsRequiredIsDisplayed").toBool());
    EXPECT_EQ(e.item("instructionsRow")->property("detail").toString(), "Required");
    e.rig.saveBoth("modelsmodes", "modeView", "instructionsRequired");

    // The instructions screen writes through the manager; the editor follows it by key.
    Mode withSpace = *e.stored(custom.key);
    // A single space is not trimmed away, so it counts as instructions and lifts the block.
    withSpace.prompt = " ";
    e.modes().updateMode(withSpace, 0);
    e.rig.settle();
    EXPECT_EQ(e.edited().prompt, " ");
    EXPECT_EQ(e.item("instructionsRow")->property("detail").toString(), "");
    // The root is a QML type whose signal has no C++ pointer to name, hence the string form.
    QSignalSpy left(e.root, SIGNAL(dismissed()));
    e.rig.click("leaveButton");
    EXPECT_EQ(left.count(), 1);
}

TEST(ModeView, TheLastModeHasNoDeleteButtonAndDeletingAsksFirst)
{
    {
        // The inner scope ends this editor and its window before the second one is built.
        Editor single({Mode::defaultVoiceMode()});
        single.open(Mode::defaultVoiceMode());
        // True without any edit, because the mode is already stored; the flag turns false again
        // when the mode is deleted elsewhere.
        EXPECT_TRUE(single.root->property("hasBeenModified").toBool());
        EXPECT_FALSE(single.shown("deleteButton"));
        EXPECT_FALSE(single.shown("cancelButton"));
    }
    Editor e;
    e.open(e.message);
    e.rig.click("deleteButton");
    ASSERT_TRUE(e.shown("deleteModal"));
    EXPECT_EQ(e.item("deleteModal")->property("message").toString(),
              e.message.name + " mode will be permanently deleted.");
    e.rig.saveBoth("modelsmodes", "modeView", "deleteModal");
    e.rig.click("confirmDeleteButton");
    // Only the confirming click deletes, and the other mode must survive it.
    EXPECT_FALSE(e.stored(e.message.key));
    EXPECT_TRUE(e.stored(e.voice.key));
}

TEST(ModeView, TheCloudVoiceOfferMovesTheModeToTheCurrentModelAndCountsIt)
{
    Editor e;
    Mode old = e.message;
    old.voiceModelID = Model::vantorCloudLegacy().id;
    // Same key and same old model, with translation on as the single difference, so the missing
    // offer can only be due to translation.
    Mode translating = old;
    translating.translateToEnglish = true;
    e.storeModes({e.voice, translating});
    e.open(translating);
    EXPECT_FALSE(e.shown("n3OfferRow"));

    // The copy without translation replaces the translating one under the same key, which brings
    // the offer up.
    e.modes().updateMode(old, 0);
    e.open(old);
    ASSERT_TRUE(e.shown("n3OfferRow"));
    e.rig.click("updateNowButton");
    ASSERT_TRUE(e.shown("n3VoiceUpdateModal"));
    e.rig.saveBoth("modelsmodes", "modeView", "n3VoiceOffer");

    e.rig.click("notNowButton");
    // Declining changes nothing and keeps the offer row, so its button can be clicked again below.
    EXPECT_EQ(e.stored(old.key)->voiceModelID, Model::vantorCloudLegacy().id);

    // The counter is shared by the whole process and other tests may have raised it, so only the
    // difference is checked.
    const int before = crash::CrashReporter::shared().metric("mode.vantor_to_n3_update");
    e.rig.click("updateNowButton");
    e.rig.click("updateModelButton");
    EXPECT_EQ(e.stored(old.key)->voiceModelID, Model::n3Voice().id);
    // The move changes the model and must not reset the language chosen for the mode.
    EXPECT_EQ(e.stored(old.key)->language, old.language);
    EXPECT_FALSE(e.shown("n3OfferRow"));
    EXPECT_FALSE(e.shown("n3VoiceUpdateModal"));
    EXPECT_EQ(crash::CrashReporter::shared().metric("mode.vantor_to_n3_update"), before + 1);
}

// A long model name is cut short beside its row's title, never drawn under it, from a
// phone-wide window to the narrowest one.
TEST(ModeView, ALongModelNameLeavesTheRowTitleWhole)
{
    for (const int width : {390, 330}) {
        SCOPED_TRACE(width);
        Editor e;
        Mode old = e.message;
        old.voiceModelID = Model::vantorCloudLegacy().id;
        e.storeModes({e.voice, old});
        e.rig.resize({width, 844});
        e.open(old);
        QQuickItem *row = e.rig.find("voiceModelRow");
        ASSERT_TRUE(row);
        // value(0) gives null when nothing of that name is in the row, so a renamed item stops at
        // the assertion below instead of crashing.
        QQuickItem *title = WindowDriver::allIn(row, "pickerMenuTitle").value(0);
        QQuickItem *label = WindowDriver::allIn(row, "pickerMenuLabel").value(0);
        ASSERT_TRUE(title && label);
        // Uses the width the title needs for its whole text, not the width it was given. A title
        // needing 120 but squeezed to 80 would still claim 120, and a label starting at 100 would
        // fail.
        const QRectF titleBox = title->mapRectToScene(QRectF(0, 0, title->implicitWidth(), title->height()));
        for (const char *part : {"pickerLogo", "pickerText"}) {
            QQuickItem *item = WindowDriver::allIn(label, part).value(0);
            ASSERT_TRUE(item) << part;
            // A hidden logo or text takes no room on screen, so its box says nothing about
            // overlap.
            if (!item->isVisible())
                continue;
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_GE(box.left(), titleBox.right()) << part << " runs under the title";
            EXPECT_LE(box.right(), width) << part;
        }
    }
}

TEST(ModeView, RealtimeAndSpeakerIdentificationAreNeverOnTogether)
{
    Editor e;
    Mode both = e.message;
    // This model offers both switches; with one that lacks either, its row would not be there to
    // toggle.
    both.voiceModelID = Model::deepgramNova3().id;
    e.storeModes({e.voice, both});
    e.open(both);
    ASSERT_TRUE(e.shown("realtimeRow"));
    ASSERT_TRUE(e.shown("diarizeRow"));
    // The order covers both directions: speakers on, then realtime on switches speakers off, then
    // speakers on switches realtime off.
    e.toggle("diarizeToggle", true);
    EXPECT_TRUE(e.stored(both.key)->diarize);
    e.toggle("realtimeToggle", true);
    EXPECT_TRUE(e.stored(both.key)->realtimeOutput);
    EXPECT_FALSE(e.stored(both.key)->diarize);
    e.toggle("diarizeToggle", true);
    EXPECT_FALSE(e.stored(both.key)->realtimeOutput);
}

TEST(ModeView, TheRefreshFollowsTheModeWithTheSameKeyNeverOneWithThatName)
{
    Editor e;
    Mode named = e.message;
    named.name = QStringLiteral("draft");
    e.storeModes({e.voice, named});
    Mode fresh = e.make(ModeType::note);
    // If the editor looked modes up by name as well, it would take over the stored message mode;
    // the checks for not editing and for type note would then fail.
    fresh.key = QStringLiteral("draft"); // a key that is another mode's name
    e.open(fresh);
    EXPECT_FALSE(e.root->property("isEditing").toBool());
    EXPECT_EQ(e.edited().key, "draft");
    EXPECT_EQ(e.edited().type, ModeType::note);

    // Deleted elsewhere: the editor turns back into a new mode.
    e.open(e.voice);
    // The editor is open on this mode while the manager drops it, so no stored mode has its key
    // any longer.
    e.modes().deleteMode(e.voice);
    e.rig.settle();
    EXPECT_FALSE(e.root->property("hasBeenModified").toBool());
    EXPECT_TRUE(e.shown("cancelButton"));
}

TEST(ModeView, RowsFollowTheVoiceModelTypeAndLanguage)
{
    Editor e;
    Mode english = e.message;
    english.voiceModelID = Model::whisperTiny().id;
    // A language other than English is needed at the start, so that translation to English makes
    // sense before English is chosen.
    english.language = QStringLiteral("de");
    e.storeModes({e.voice, english});
    e.open(english);
    EXPECT_TRUE(e.shown("languageRow"));
    EXPECT_TRUE(e.shown("languageModelRow"));
    EXPECT_FALSE(e.shown("instructionsRow"));

    // The row's signal carries a map with id and name, as the picker's rows do; the id is what
    // ends up in the mode.
    QVariantMap en{{"id", "en"}, {"name", "English"}};
    Mode translated = english;
    translated.translateToEnglish = true;
    e.modes().updateMode(translated, 0);
    e.rig.settle();
    QMetaObject::invokeMethod(e.item("languageRow"), "selected", Q_ARG(QVariant, en));
    e.rig.settle();
    EXPECT_EQ(e.stored(english.key)->language, "en");
    // English speech needs no translation into English, so choosing it clears the switch and
    // removes the translate row.
    EXPECT_FALSE(e.stored(english.key)->translateToEnglish);
    EXPECT_FALSE(e.shown("translateRow"));

    // A voice preset has no language model row, whatever its switch says.
    QMetaObject::invokeMethod(e.item("presetRow"), "selected", Q_ARG(QVariant, int(ModeTypeEnum::Voice)));
    e.rig.settle();
    EXPECT_FALSE(e.shown("languageModelRow"));
    // A model that no longer exists reads "Model removed".
    Mode removed = *e.stored(english.key);
    removed.voiceModelID = QStringLiteral("gone");
    e.modes().updateMode(removed, 0);
    e.rig.settle();
    // The text is read from the row itself, since the mode still holds the id "gone" and only the
    // display replaces it.
    EXPECT_EQ(e.item("voiceModelRow")->findChild<QQuickItem *>("pickerText")->property("text").toString(),
              "Model removed");
}

// A name far longer than the header scrolls inside its field, clear of the header's buttons, and
// can be replaced from the keyboard.
TEST(ModeView, ALongNameStaysBetweenTheHeaderButtonsAndIsRenamedByKeys)
{
    Editor e;
    Mode stored = e.message;
    // Ten thousand letters cannot fit any header, so the field has to limit its own width.
    stored.name = QString(10000, QLatin1Char('N'));
    e.storeModes({e.voice, stored});
    e.open(stored);
    QQuickItem *field = e.item("nameField");
    // Maps an item's box to scene coordinates, because the field and the buttons may have
    // different parents and their own positions could not be compared.
    const auto sceneRect = [](QQuickItem *item) { return item->mapRectToScene(QRectF(QPointF(), item->size())); };
    const QRectF name = sceneRect(field);
    EXPECT_GE(name.left(), sceneRect(e.item("leaveButton")).right());
    EXPECT_LE(name.right(), sceneRect(e.item("moreButton")).left());
    e.rig.saveBoth("modelsmodes", "modeView", "longName");

    e.rig.click(field);
    // Selecting everything first makes the typed name replace the long one instead of being added
    // to it.
    QTest::keyClick(&e.rig.window(), Qt::Key_A, Qt::ControlModifier);
    e.rig.type(QStringLiteral("Standup"));
    QTest::keyClick(&e.rig.window(), Qt::Key_Return);
    e.rig.settle();
    // Asks whether the mode is stored before reading its name, so a try that finds none waits on
    // instead of dereferencing nothing.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return e.stored(stored.key) && e.stored(stored.key)->name == "Standup"; }, 30000));
    EXPECT_FALSE(e.root->property("iconPickerIsPresented").toBool()) << "return closes the icon picker";
}
