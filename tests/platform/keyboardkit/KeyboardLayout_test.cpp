/*
 * Checks the letter rows built for each keyboard arrangement, the identifiers that name the
 * arrangements, and the table of locales that offer a choice of them.
 */
#include "platform/keyboardkit/KeyboardLayout.h"

#include <gtest/gtest.h>

namespace sonavra::keyboardkit {
namespace {

TEST(KeyboardLayout, EachTypeHasItsOwnLetterRowsAndAllTwentySixLetters)
{
    const struct
    {
        LayoutType type;
        const char *firstRow;
    } table[] = {{LayoutType::qwerty, "qwertyuiop"},
                 {LayoutType::azerty, "azertyuiop"},
                 {LayoutType::qwertz, "qwertzuiop"},
                 {LayoutType::colemak, "qwfpgjluy"},
                 {LayoutType::dvorak, "pyfgcrl"}};
    for (const auto &row : table) {
        const KeyboardLayout layout = buildLayout(row.type, DeviceType::phone);
        EXPECT_EQ(layout.letterRows.first().join(QString()), QString::fromLatin1(row.firstRow));
        QString letters;
        for (const QStringList &keys : layout.letterRows)
            letters += keys.join(QString());
        // Sorting the joined rows and comparing them with the alphabet catches a missing letter
        // and a duplicated one alike.
        std::sort(letters.begin(), letters.end());
        EXPECT_EQ(letters, QStringLiteral("abcdefghijklmnopqrstuvwxyz"))
            << layoutTypeIdentifier(row.type).toStdString();
        // Identifiers must survive the round trip, and an unknown one gives no value instead of a
        // default arrangement.
        EXPECT_EQ(layoutTypeFromIdentifier(layoutTypeIdentifier(row.type)), row.type);
    }
    EXPECT_EQ(layoutTypeFromIdentifier("bepo"), std::nullopt);
}

TEST(KeyboardLayout, TheLocaleTableOffersTwoArrangementsForFrenchCanadaAndSwitzerland)
{
    EXPECT_EQ(localeLayouts().size(), 2);
    // The lists are compared in order, so swapping the two arrangements of a locale fails as well.
    // A missing locale would read as an empty list.
    EXPECT_EQ(localeLayouts().value("fr-ca"), (QList<LayoutType>{LayoutType::qwerty, LayoutType::azerty}));
    EXPECT_EQ(localeLayouts().value("fr-ch"), (QList<LayoutType>{LayoutType::qwertz, LayoutType::azerty}));
}

} // namespace
} // namespace sonavra::keyboardkit
