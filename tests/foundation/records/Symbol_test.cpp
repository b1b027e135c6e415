/*
 * Pins the table between symbols and their raw names, which must map one to one in both
 * directions. Lookup is exact, so a change of case or a near name finds nothing.
 */
#include "foundation/records/Symbol.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace sonavra;

TEST(Symbol, TableIsOneToOne)
{
    const QList<Symbol> all = allSymbols();
    // A new symbol changes this count and the one below.
    ASSERT_EQ(all.size(), 74);
    QSet<QString> names;
    for (Symbol s : all) {
        names.insert(rawValue(s));
        EXPECT_EQ(symbolFromRaw(rawValue(s)), s);
    }
    // A shared name would collapse in the set and make it smaller than the list.
    EXPECT_EQ(names.size(), 74);
    EXPECT_EQ(rawValue(all.first()), "plus");
    EXPECT_EQ(rawValue(all.last()), "waveform.mid");
}

TEST(Symbol, NamesThatLookAlike)
{
    EXPECT_EQ(symbolFromRaw("plus"), Symbol::add);
    EXPECT_FALSE(symbolFromRaw("Plus"));
    EXPECT_FALSE(symbolFromRaw("mic.fill"));
    EXPECT_EQ(rawValue(Symbol::mic), "mic");
    EXPECT_EQ(rawValue(Symbol::micFilled), "microphone.fill");
    EXPECT_EQ(rawValue(Symbol::alert), "exclamationmark.circle");
    EXPECT_EQ(rawValue(Symbol::error), "exclamationmark.triangle");
    EXPECT_EQ(rawValue(Symbol::warning), "exclamationmark.triangle.fill");
    EXPECT_EQ(rawValue(Symbol::delete_), "trash");
    EXPECT_EQ(ImageResource::all().size(), 8);
}
