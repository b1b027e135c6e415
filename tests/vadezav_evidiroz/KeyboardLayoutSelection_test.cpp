#include "vadezav_evidiroz/KeyboardLayoutSelection.h"

#include <gtest/gtest.h>

namespace keyboard {
namespace {

using namespace sonavra::keyboardkit;

TEST(KeyboardLayoutSelection, LocalesWithSeveralArrangementsGetTheChosenOne)
{
    const struct { const char *locale; const char *choice; std::optional<LayoutType> type; } table[] = {
        {"fr_CA", "auto", LayoutType::qwerty},
        {"fr_CA", "azerty", LayoutType::azerty},
        {"fr-ca", "qwertz", LayoutType::qwerty}, // not offered there: the automatic one
        {"fr_CH", "auto", LayoutType::qwertz},
        {"fr_CH", "azerty", LayoutType::azerty},
        {"en_US", "azerty", std::nullopt},
        {"fr_FR", "auto", std::nullopt},
    };
    for (const auto &row : table) {
        const auto layout = selectLayout(row.choice, row.locale, DeviceType::phone);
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

TEST(KeyboardLocale, ResolvesCodesToSupportedLocales)
{
    const QStringList supported{"en-US", "pt-BR", "pt-PT", "fr-CA"};
    EXPECT_EQ(resolveKeyboardLocale("pt_BR", supported, std::nullopt), QStringLiteral("pt-BR"));
    EXPECT_EQ(resolveKeyboardLocale("pt_AO", supported, std::nullopt), QStringLiteral("pt-BR"));
    EXPECT_EQ(resolveKeyboardLocale("system", supported, QStringLiteral("fr_CA")), QStringLiteral("fr-CA"));
    EXPECT_EQ(resolveKeyboardLocale("system", supported, std::nullopt), std::nullopt);
    EXPECT_EQ(resolveKeyboardLocale("ja", supported, std::nullopt), std::nullopt);
}

} // namespace
} // namespace keyboard
