/*
 * Checks how the text before the cursor is cut from UTF-8 when clients count the cursor position
 * differently, and how the unit is picked from the client's name.
 */
#include "platform/keyboardkit/SurroundingText.h"

#include <gtest/gtest.h>

namespace sonavra::keyboardkit {
namespace {

TEST(SurroundingText, TheCursorCountsCharactersForGtkAndUtf16UnitsForQt)
{
    const QByteArray text = QStringLiteral("a😀bc").toUtf8(); // the emoji is one character, two UTF-16 units
    // The text has 4 characters but 5 UTF-16 units, so the same cursor 2 lies after the emoji in
    // one unit and inside it in the other. A cursor of 99 is held to the end of the text.
    const struct
    {
        quint32 cursor;
        CursorUnit unit;
        QString before;
    } table[] = {
        {2, CursorUnit::characters, QStringLiteral("a😀")},
        {3, CursorUnit::utf16, QStringLiteral("a😀")},
        {2, CursorUnit::utf16, QStringLiteral("a")}, // inside the pair: stops before it
        {0, CursorUnit::characters, QString()},
        {99, CursorUnit::characters, QStringLiteral("a😀bc")},
        {99, CursorUnit::utf16, QStringLiteral("a😀bc")},
    };
    for (const auto &row : table)
        EXPECT_EQ(textBeforeCursor(text, row.cursor, row.unit), row.before) << row.cursor << " " << int(row.unit);
}

TEST(SurroundingText, InvalidUtf8IsReadWithReplacementCharacters)
{
    // Each bad byte becomes one replacement character, so cursor 3 covers "ab" and the first of
    // the two.
    const QString before = textBeforeCursor(QByteArray("ab\xff\xfe", 4), 3, CursorUnit::characters);
    EXPECT_EQ(before.left(2), QStringLiteral("ab"));
    EXPECT_EQ(before.size(), 3);
}

TEST(SurroundingText, OnlyQtClientsCountInUtf16Units)
{
    EXPECT_EQ(cursorUnitForClient("QIBusInputContext"), CursorUnit::utf16);
    EXPECT_EQ(cursorUnitForClient("gtk3-im:gedit"), CursorUnit::characters);
    // An empty client name falls back to characters.
    EXPECT_EQ(cursorUnitForClient(""), CursorUnit::characters);
}

} // namespace
} // namespace sonavra::keyboardkit
