/*
 * Checks the two decisions behind the keys shown: which layout a locale, a stored choice and a
 * device lead to, and which supported locale a language code resolves to. Both can answer with
 * nothing. The desktop's languages reach the second one through a function, so that each case
 * brings its own list.
 */
#include "vadezav_evidiroz/KeyboardLayoutSelection.h"

#include "foundation/records/KeyboardLocale.h"
#include "platform/keyboardkit/InputModes.h"

#include <functional>

#include <gtest/gtest.h>

namespace keyboard {
namespace {

using namespace sonavra::keyboardkit;

TEST(KeyboardLayoutSelection, LocalesWithSeveralArrangementsGetTheChosenOne)
{
    const struct
    {
        const char *locale;
        const char *choice;
        // Null where no layout is selected, as for en_US even when azerty is chosen.
        std::optional<LayoutType> type;
    } table[] = {
        {"fr_CA", "auto", LayoutType::qwerty},   {"fr_CA", "azerty", LayoutType::azerty},
        {"fr-ca", "qwertz", LayoutType::qwerty}, // not offered there: the automatic one
        {"fr_CH", "auto", LayoutType::qwertz},   {"fr_CH", "azerty", LayoutType::azerty},
        {"en_US", "azerty", std::nullopt},       {"fr_FR", "auto", std::nullopt},
    };
    for (const auto &row : table) {
        const auto layout = selectLayout(row.choice, row.locale, DeviceType::phone);
        // Both must agree on having a value before `*row.type` is read below.
        ASSERT_EQ(layout.has_value(), row.type.has_value()) << row.locale << " " << row.choice;
        if (layout) {
            EXPECT_EQ(layout->type, *row.type) << row.locale << " " << row.choice;
        }
    }
}

TEST(KeyboardLayoutSelection, ATabletGetsTheTabletVariant)
{
    const auto phone = selectLayout("auto", "fr_CA", DeviceType::phone);
    const auto tablet = selectLayout("auto", "fr_CA", DeviceType::tablet);
    ASSERT_TRUE(phone && tablet);
    EXPECT_EQ(tablet->device, DeviceType::tablet);
    EXPECT_NE(phone->letterRows, tablet->letterRows);
}

std::function<std::optional<QString>()> firstLanguage(const QStringList &uiLanguages)
{
    // The list is captured by value, so the returned function stays valid after the argument is
    // gone.
    return [uiLanguages]() -> std::optional<QString> {
        const QStringList languages = sonavra::keyboardkit::inputModeLanguages(uiLanguages);
        return languages.isEmpty() ? std::nullopt : std::optional<QString>(languages.first());
    };
}

TEST(KeyboardLocale, ResolvesCodesToSupportedLocales)
{
    // The order counts: pt-BR stands before pt-PT, so pt_AO, which is not in the list, resolves to
    // pt-BR.
    const QStringList supported{"en-US", "cs-CZ", "pt-BR", "pt-PT", "fr-CA"};
    const struct
    {
        QString code;
        QStringList desktopLanguages;
        std::optional<QString> expected;
    } cases[] = {
        {"pt_BR", {}, "pt-BR"},
        {"pt_AO", {}, "pt-BR"}, // the language's first supported locale
        {"ja", {}, std::nullopt},
        {"system", {"fr_CA"}, "fr-CA"},
        {"system", {}, std::nullopt},
        // A session without LANG is in the C locale: no language, not Czech by prefix.
        {"system", {"C"}, std::nullopt},
        {"system", {"C.UTF-8"}, std::nullopt},
        {"system", {"POSIX"}, std::nullopt},
        {"system", {"C", "cs-CZ"}, "cs-CZ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.code + " " + c.desktopLanguages.join(',')).toStdString());
        EXPECT_EQ(sonavra::keyboardLocale(c.code, supported, firstLanguage(c.desktopLanguages)), c.expected);
    }
}

} // namespace
} // namespace keyboard
