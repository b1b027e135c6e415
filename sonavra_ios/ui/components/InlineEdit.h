#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The rename-in-place logic: the field edits a private copy and hands it back only on commit.
// A commit of nothing but blanks restores the value from before the edit, and the field shows
// that value again (it does not keep showing the blank text).
class InlineEdit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The committed value; the owner binds it, and a change from outside replaces the edit.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString editingText READ editingText WRITE setEditingText NOTIFY editingTextChanged)
    Q_PROPERTY(QString originalText READ originalText NOTIFY editingTextChanged)

public:
    explicit InlineEdit(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString editingText() const { return m_editing; }
    void setEditingText(const QString &text);
    QString originalText() const { return m_original; }

    // Writes the edit into `text` (emitting committed with the value), or, for a blank edit,
    // puts the previous value back into the field.
    Q_INVOKABLE void commit();

signals:
    void textChanged();
    void editingTextChanged();
    void committed(const QString &value);

private:
    void seed(const QString &value);

    QString m_text;
    QString m_editing;
    QString m_original;
};

} // namespace sonavra
