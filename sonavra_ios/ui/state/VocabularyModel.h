#pragma once

#include "foundation/records/Settings.h"
#include "ui/state/ListReplace.h"

#include <QSortFilterProxyModel>

namespace sonavra {

class SettingsManager;

namespace VocabularyItemKindEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(VocabularyItemKind)
enum Value { Vocabulary, Replacement };
Q_ENUM_NS(Value)
} // namespace VocabularyItemKindEnum

// The vocabulary words, then the replacements, of the settings record; follows
// SettingsManager.
class VocabularyModel : public sonavra::StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it from SettingsManager.vocabularyItems")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1, // "vocab-" + the word, or the replacement's id
        KindRole,                  // VocabularyItemKind
        TextRole,                  // the word, or the replacement's original
        WordRole,
        OriginalRole,
        WithRole,
    };
    Q_ENUM(Roles)

    explicit VocabularyModel(SettingsManager &manager, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SettingsTextItem> items() const;
    void refresh();

    SettingsManager &m_manager;
    QList<SettingsTextItem> m_rows;
};

// The vocabulary list as a screen shows it: one kind or both, the rows whose text contains the
// search text as typed (case-insensitive; a replacement by either of its texts), the items
// created on this visit first (most recent on top), then the rest by lower-cased text in
// code-point order, ties in stored order.
class VocabularyFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // -1 for both kinds, else a VocabularyItemKind.
    Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY kindChanged)
    // Identities shown before every other row, in this order.
    Q_PROPERTY(QStringList recentIds READ recentIds WRITE setRecentIds NOTIFY recentIdsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The identities of the rows shown, in their order.
    Q_PROPERTY(QStringList itemIds READ itemIds NOTIFY countChanged)
public:
    explicit VocabularyFilterModel(QObject *parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    int kind() const { return m_kind; }
    void setKind(int kind);
    QStringList recentIds() const { return m_recentIds; }
    void setRecentIds(const QStringList &ids);
    int count() const { return rowCount(); }
    QStringList itemIds() const;
    // One row as a value: itemId, kind, word, original, with.
    Q_INVOKABLE QVariantMap itemAt(int row) const;

signals:
    void searchTextChanged();
    void kindChanged();
    void recentIdsChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_searchText;
    int m_kind = -1;
    QStringList m_recentIds;
};

} // namespace sonavra
