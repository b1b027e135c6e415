/*
 * Covers three small areas: appearance preferences read from settings, the activity attributes'
 * JSON form, and the choice of a keyboard locale. The preference readers never fail on unknown
 * text but fall back to the system value, and the activity state likewise accepts any of the JSON
 * tried here. Locale resolution works on plain arguments, with the system locale passed in as a
 * callable, so the result does not depend on the machine running the test.
 */
#include "foundation/records/Appearance.h"
#include "foundation/records/JsonFile.h"
#include "foundation/records/KeyboardLocale.h"
#include "shell/bridge/SonaActivityAttributes.h"

#include "support/TempDir.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace sonavra;

TEST(Appearance, StoredPreferencesUseExactRawValues)
{
    test::IsolatedDirs dirs;
    // An ini file in the temporary folder starts out empty, so the first two reads show the value
    // used when nothing is stored.
    QSettings defaults(dirs.path() + "/standard.ini", QSettings::IniFormat);
    EXPECT_EQ(storedColorSchemePreference(defaults), ColorSchemePreference::system);
    EXPECT_EQ(storedHapticPreference(defaults), HapticPreference::system);
    defaults.setValue(colorSchemePreferenceDefaultsKey, "dark");
    // Raw values are matched with their capital letter: "dark" is not recognised and reads as
    // system, while "Dark" below is accepted.
    EXPECT_EQ(storedColorSchemePreference(defaults), ColorSchemePreference::system);
    defaults.setValue(colorSchemePreferenceDefaultsKey, "Dark");
    defaults.setValue(hapticPreferenceDefaultsKey, "Off");
    EXPECT_EQ(storedColorSchemePreference(defaults), ColorSchemePreference::dark);
    EXPECT_EQ(storedHapticPreference(defaults), HapticPreference::off);
    EXPECT_EQ(colorSchemePreferenceFromRaw("System"), ColorSchemePreference::system);
    EXPECT_EQ(hapticPreferenceFromRaw("System"), HapticPreference::system);
    QStringList titles;
    for (ColorSchemePreference p : allColorSchemePreferences())
        titles << title(p);
    EXPECT_EQ(titles, QStringList({"Light", "Dark", "System"}));
}

TEST(SonaActivityAttributes, EmptyObjectOutAnythingIn)
{
    EXPECT_EQ(json::serialize(SonaActivityAttributes().toJson(), json::FileFormat::compact), "{}");
    EXPECT_EQ(json::serialize(SonaActivityAttributes::ContentState().toJson(), json::FileFormat::compact), "{}");
    // Even a bare number must decode, because the state has no fields to read and unknown keys
    // such as "elapsed" are ignored.
    for (const char *text : {"{}", R"({"elapsed":3})", "42"})
        EXPECT_NO_THROW(SonaActivityAttributes::ContentState::fromJson(json::parse(text))) << text;
    const SonaActivityAttributes::ContentState a, b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
}

TEST(KeyboardLocale, ResolvesExactThenByLanguage)
{
    const QStringList supported = {"en", "en_GB", "fr", "fr_CA", "fr_CH", "de", "pt_BR", "pt_PT"};
    // Stands for a system that reports no locale.
    const auto none = [] { return std::optional<QString>(); };
    struct Case
    {
        const char *setting;
        std::optional<QString> expected;
    };
    // An exact match ignores case and the choice of hyphen or underscore, so "FR-ca" finds
    // "fr_CA". Otherwise the first supported entry starting with the language part wins: "pt-AO"
    // has no entry of its own and gets "pt_BR" because that is listed before "pt_PT". "ja" matches
    // nothing and gives no value.
    const Case cases[] = {
        {"fr_CA", QString("fr_CA")}, {"FR-ca", QString("fr_CA")}, {"pt-AO", QString("pt_BR")},
        {"de-AT", QString("de")},    {"ja", std::nullopt},        {"en-US", QString("en")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyboardLocale(c.setting, supported, none), c.expected) << c.setting;
    // The language part is a plain prefix: "fr" matches a locale named "frisian" first.
    EXPECT_EQ(keyboardLocale("fr-BE", {"frisian", "fr"}, none), "frisian");

    EXPECT_EQ(keyboardLocale("system", supported, none), std::nullopt);
    // The setting "system" takes its locale from the callable and then resolves it like any other:
    // "fr-CH" becomes the supported spelling "fr_CH".
    EXPECT_EQ(keyboardLocale("system", supported, [] { return std::optional<QString>("fr-CH"); }), "fr_CH");

    EXPECT_EQ(alternativeLayoutsByLocale().value(normalizedLocaleIdentifier("fr_CA")),
              (QList<KeyboardLayoutKind>{KeyboardLayoutKind::qwerty(), KeyboardLayoutKind::azerty()}));
    // The keys are normalized identifiers, so a raw "fr_CA" is normalized before the lookup above,
    // while "fr-ch" is already in that form. A locale without alternatives yields an empty list.
    EXPECT_EQ(alternativeLayoutsByLocale().value("fr-ch").first(), KeyboardLayoutKind::qwertz());
    EXPECT_TRUE(alternativeLayoutsByLocale().value("de").isEmpty());
}
