/*
 * Checks the editing model behind an inline text field, which keeps the committed value apart from
 * the text being typed. Typing changes the edit alone, a commit moves it into the value or
 * restores the value if the edit is blank, and setting the value from outside replaces both.
 */
#include "ui/components/InlineEdit.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonavra;

TEST(InlineEdit, ACommitWritesTheEditAsTypedAndABlankEditRestoresTheValueInTheField)
{
    struct Case
    {
        QString typed;
        QString committed;
    };
    const Case cases[] = {
        {QStringLiteral("Meeting notes"), QStringLiteral("Meeting notes")},
        {QStringLiteral(" Notes "), QStringLiteral(" Notes ")}, // blanks kept; only the test trims
        {QStringLiteral("   "), QStringLiteral("Note")},
        {QStringLiteral("\n\t"), QStringLiteral("Note")},
        {QString(), QStringLiteral("Note")},
    };
    for (const Case &c : cases) {
        InlineEdit edit;
        edit.setText(QStringLiteral("Note"));
        // The signal fires once per commit even when a blank edit is rejected, and then carries
        // the value that was kept. A listener therefore can't take the signal as proof of a
        // change.
        QSignalSpy committed(&edit, &InlineEdit::committed);
        edit.setEditingText(c.typed);
        edit.commit();
        EXPECT_EQ(edit.text(), c.committed) << c.typed.toStdString();
        // Must stop the test on a mismatch, because the next line reads the first recorded signal
        // and the list could be empty.
        ASSERT_EQ(committed.count(), 1);
        EXPECT_EQ(committed.first().first().toString(), c.committed);
        // The field shows the value that stands, never the abandoned blank text.
        EXPECT_EQ(edit.editingText(), c.committed);
    }
}

TEST(InlineEdit, NothingReachesTheValueWhileTyping)
{
    InlineEdit edit;
    edit.setText(QStringLiteral("Note"));
    // The spy is attached after the initial value is set, so that change isn't counted.
    QSignalSpy changes(&edit, &InlineEdit::textChanged);
    edit.setEditingText(QStringLiteral("No"));
    edit.setEditingText(QStringLiteral("Nothing"));
    EXPECT_EQ(edit.text(), "Note");
    EXPECT_EQ(changes.count(), 0);
}

TEST(InlineEdit, AChangeFromOutsideReplacesTheEdit)
{
    InlineEdit edit;
    edit.setText(QStringLiteral("Note"));
    edit.setEditingText(QStringLiteral("Draft"));
    edit.setText(QStringLiteral("Email"));
    EXPECT_EQ(edit.editingText(), "Email");
    EXPECT_EQ(edit.originalText(), "Email");
    // A blank edit after that falls back to the new value.
    edit.setEditingText(QStringLiteral(" "));
    // The fallback has to be "Email", the value last set from outside, and not "Note" from the
    // start of the test.
    edit.commit();
    EXPECT_EQ(edit.text(), "Email");
}
