// The keyboard settings over the real suite the keyboard program reads: the language and
// layout lists, how a language change resets the layout, the switches and the keys they leave
// for the keyboard, and no switch for what the keyboard does not do.
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "platform/keyboardkit/KeyboardLayout.h"
#include "ui/settings/KeyboardChoices.h"

#include "support/QtPrinters.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// Tests the keyboard settings at two levels: the keyboardchoices functions are called directly
// with given input modes, and the remaining tests load SettingsKeyboardView through this struct.
// The view already writes when it appears, repairing a stale language or layout and copying the
// capitalisation switch, so stored values are seeded before the load and read only after the rig
// has settled. Both the seeding and the reading go through the fixture's shared store, the one the
// screen writes to.
struct Keyboard
{
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;

    explicit Keyboard(const QStringList &inputModes, const QVariantMap &stored = {})
    {
        // Seeding has to come before the load, because the view reads and repairs these keys as it
        // appears.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            fixture.sharedDefaults().setValue(it.key(), it.value());
        rig.addImport("Sonavra.Settings");
        // The input modes are handed over with the load, so the lists depend on the test's modes
        // and not on those of the machine.
        root = rig.load("SettingsKeyboardView { anchors.fill: parent }",
                        {{QStringLiteral("inputModeLanguages"), inputModes}});
        // Several tests read the store right after construction, so the writes made on appearance
        // must be finished here.
        rig.settle();
    }
    QVariant stored(const char *key)
    {
        // Picks up values written through another QSettings object. An absent key comes back as an
        // invalid QVariant, which the last test relies on.
        fixture.sharedDefaults().sync();
        return fixture.sharedDefaults().value(key);
    }
    QStringList options(const char *row)
    {
        QStringList labels;
        // Reads the labels in the order offered, so comparisons check the order as well as the
        // content.
        const QVariantList list = rig.find(row)->findChild<QQuickItem *>("rowPicker")->property("options").toList();
        for (const QVariant &option : list)
            labels << option.toMap().value("label").toString();
        return labels;
    }
    void choose(const char *row, const QString &value)
    {
        // The value is the code, such as "fr-ca" or "azerty", not the label the row shows for it.
        QMetaObject::invokeMethod(rig.find(row), "selected", Q_ARG(QVariant, value));
        rig.settle();
    }
    void flip(const char *row, bool on)
    {
        QMetaObject::invokeMethod(rig.find(row), "toggled", Q_ARG(bool, on));
        rig.settle();
    }
};

QStringList codes(const QList<keyboardchoices::Choice> &choices)
{
    QStringList out;
    for (const auto &c : choices)
        out << c.code;
    return out;
}

} // namespace

TEST(SettingsKeyboardView, LanguagesAreTheSupportedInputModesOnceEachAfterSystem)
{
    const QStringList supported = keyboardkit::supportedKeyboardLocales();
    // Modes are normalised to lower case with a hyphen, so en_US becomes en-us. In the second case
    // the repeated en_US collapses into one entry and emoji drops out, which leaves two languages
    // after "system". With no modes at all "system" still remains.
    const struct
    {
        QStringList modes;
        QStringList codes;
    } cases[] = {
        {{}, {"system"}},
        {{"en_US", "en_US", "emoji", "fr_CA"}, {"system", "en-us", "fr-ca"}},
        {{"fr_CA", "en_US"}, {"system", "en-us", "fr-ca"}}, // by name: "American English" before "français canadien"
        {{"xx_YY", "de-DE"}, {"system", "de-de"}},          // a language the keyboard lacks is left out
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.modes.join(",").toStdString());
        EXPECT_EQ(codes(keyboardchoices::languageChoices(c.modes, supported)), c.codes);
    }
    // last() picks the only language after "system", whose name is given in that language itself.
    EXPECT_EQ(keyboardchoices::languageChoices({"fr_CA"}, supported).last().name,
              QString::fromUtf8("français canadien"));
    // A chosen language decides its layouts without looking at the modes, while "system" takes
    // them from the modes: fr_CH yields the same pair as fr-ch. The final line shows the reverse,
    // en-us staying empty although fr_CH is present.
    EXPECT_EQ(codes(keyboardchoices::layoutChoices("fr-ca", {})), QStringList({"qwerty", "azerty"}));
    EXPECT_EQ(codes(keyboardchoices::layoutChoices("fr-ch", {})), QStringList({"qwertz", "azerty"}));
    EXPECT_EQ(codes(keyboardchoices::layoutChoices("system", {"fr_CH"})), QStringList({"qwertz", "azerty"}));
    EXPECT_TRUE(keyboardchoices::layoutChoices("en-us", {"fr_CH"}).isEmpty());
}

TEST(SettingsKeyboardView, ALanguageNoLongerOfferedFallsBackToSystemAtTheNextVisit)
{
    // Without input modes only "system" is offered, so the stored fr-ca is stale, and azerty goes
    // with it because no layouts are left to choose from.
    Keyboard k({}, {{"keyboardLanguageOverride", "fr-ca"}, {"keyboardLayoutOverride", "azerty"}});
    ASSERT_TRUE(k.root);
    EXPECT_EQ(k.stored("keyboardLanguageOverride").toString(), "system");
    // "auto" is the stored value when the language in effect has no layout choices; the layout row
    // is hidden in the same situation.
    EXPECT_EQ(k.stored("keyboardLayoutOverride").toString(), "auto");
    EXPECT_FALSE(ScreenRig::isShown(k.rig.find("layoutRow")));
    EXPECT_EQ(k.options("languageRow"), QStringList({"System"}));
    // The appearance stores the capitalisation switch for the keyboard.
    EXPECT_EQ(k.stored("autocapitalizationEnabled"), QVariant(true));
}

TEST(SettingsKeyboardView, ChangingTheLanguageStartsOnItsFirstLayout)
{
    Keyboard k({"en_US", "fr_CA", "fr_CH"});
    ASSERT_TRUE(k.root);
    // Under the system language en_US comes first and has no layout choices; the French modes
    // after it do not bring the row up.
    EXPECT_FALSE(ScreenRig::isShown(k.rig.find("layoutRow")));
    k.rig.saveBoth("settings", "settingsKeyboardView", "fresh");
    k.choose("languageRow", "fr-ca");
    EXPECT_TRUE(ScreenRig::isShown(k.rig.find("layoutRow")));
    EXPECT_EQ(k.options("layoutRow"), QStringList({"QWERTY", "AZERTY"}));
    // Written by the language change alone, before any layout was picked: qwerty is the first
    // entry for fr-ca.
    EXPECT_EQ(k.stored("keyboardLayoutOverride").toString(), "qwerty");
    k.choose("layoutRow", "azerty");
    EXPECT_EQ(k.stored("keyboardLayoutOverride").toString(), "azerty");
    k.rig.saveBoth("settings", "settingsKeyboardView", "frenchCanada");
    // AZERTY exists for fr-ch too, yet the new language starts on its own first layout.
    k.choose("languageRow", "fr-ch");
    EXPECT_EQ(k.stored("keyboardLayoutOverride").toString(), "qwertz");
    k.choose("languageRow", "en-us");
    EXPECT_EQ(k.stored("keyboardLanguageOverride").toString(), "en-us");
    EXPECT_EQ(k.stored("keyboardLayoutOverride").toString(), "auto");
    EXPECT_FALSE(ScreenRig::isShown(k.rig.find("layoutRow")));
}

TEST(SettingsKeyboardView, TheSystemLanguageOffersItsLayoutsAndAStrayLayoutIsRepaired)
{
    // Under the system language fr_CH offers qwertz and azerty. The stored qwerty is neither, so
    // it is replaced by the first of the two.
    Keyboard k({"fr_CH"}, {{"keyboardLayoutOverride", "qwerty"}});
    ASSERT_TRUE(k.root);
    // No language was seeded, and repairing the layout does not write "system" in its place.
    EXPECT_EQ(k.stored("keyboardLanguageOverride").toString(), "");
    EXPECT_TRUE(ScreenRig::isShown(k.rig.find("layoutRow")));
    EXPECT_EQ(k.stored("keyboardLayoutOverride").toString(), "qwertz");
}

TEST(SettingsKeyboardView, EachSwitchStoresTheKeyTheKeyboardReads)
{
    Keyboard k({"en_US"});
    ASSERT_TRUE(k.root);
    // The capitalisation row has to write two keys, the toolkit's own and
    // autocapitalizationEnabled. Sound is flipped on and capitalisation off because those are the
    // opposites of their defaults, so a flip that wrote nothing would be noticed.
    const struct
    {
        const char *row;
        bool on;
        std::vector<const char *> keys;
    } cases[] = {
        {"soundRow", true, {"keyboardkit.audioFeedback"}},
        {"autocapitalizationRow", false, {"keyboardkit.autocapitalization", "autocapitalizationEnabled"}},
        {"autocapitalizeDictationRow", false, {"autocapitalizeInsertEnabled"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        k.flip(c.row, c.on);
        for (const char *key : c.keys)
            EXPECT_EQ(k.stored(key), QVariant(c.on)) << key;
    }
    k.rig.saveBoth("settings", "settingsKeyboardView", "changed");
}

TEST(SettingsKeyboardView, SwitchesReadTheSuiteAndTakeAWrongTypeAsAbsent)
{
    // One value has the wrong type and one is a proper boolean, to tell falling back to a default
    // apart from reading what is stored.
    Keyboard k({"en_US"}, {{"keyboardkit.audioFeedback", "yes"}, {"keyboardkit.autocapitalization", false}});
    ASSERT_TRUE(k.root);
    EXPECT_FALSE(k.rig.find("soundRow")->property("isOn").toBool()); // text, so the default: off
    EXPECT_FALSE(k.rig.find("autocapitalizationRow")->property("isOn").toBool());
    // The appearance copies the toolkit's switch for the keyboard.
    EXPECT_EQ(k.stored("autocapitalizationEnabled"), QVariant(false));
}

TEST(SettingsKeyboardView, OffersNoSwitchTheKeyboardCannotActOn)
{
    Keyboard k({"en_US"});
    ASSERT_TRUE(k.root);
    // No haptics engine, no word suggestions, no auto-correction on this desktop.
    for (const char *row : {"hapticFeedbackRow", "predictiveTextRow", "autocorrectionRow"})
        EXPECT_EQ(k.root->findChild<QQuickItem *>(row), nullptr) << row;
    // The visit must not leave these keys behind either, not even with a value of false.
    for (const char *key : {"predictiveSuggestionsEnabled", "keyboardkit.hapticFeedback", "keyboardkit.autocorrect",
                            "keyboardkit.autocomplete"})
        EXPECT_FALSE(k.stored(key).isValid()) << key;
}
