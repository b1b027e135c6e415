/*
 * Keeps three strings for a rename field: the committed text, the edit in progress and the value
 * to fall back to. Typing touches only the edit; a commit or a write from outside moves the
 * others.
 */
#include "ui/components/InlineEdit.h"

namespace sonavra {

InlineEdit::InlineEdit(QObject *parent) : QObject(parent) {}

void InlineEdit::setText(const QString &text)
{
    // Compared with the edit, not the committed text: an owner echoing back what is already in the
    // field does not reseed it.
    if (text != m_editing)
        seed(text);
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

void InlineEdit::setEditingText(const QString &text)
{
    if (m_editing == text)
        return;
    m_editing = text;
    emit editingTextChanged();
}

void InlineEdit::seed(const QString &value)
{
    m_editing = value;
    m_original = value;
    emit editingTextChanged();
}

void InlineEdit::commit()
{
    if (m_editing.trimmed().isEmpty()) {
        // The edit is abandoned: the value stands, and the field shows it again.
        seed(m_original);
        if (m_text != m_original) {
            m_text = m_original;
            emit textChanged();
        }
        emit committed(m_original);
        return;
    }
    const QString value = m_editing;
    // The fallback moves with each commit: after "A" is renamed to "B", a later blank commit
    // restores "B".
    m_original = value;
    if (m_text != value) {
        m_text = value;
        emit textChanged();
    }
    emit committed(value);
}

} // namespace sonavra
