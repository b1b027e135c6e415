#include "ui/state/VocabularyModel.h"

#include "shell/stores/SettingsManager.h"

namespace sonavra {

VocabularyModel::VocabularyModel(SettingsManager &manager, QObject *parent) : StateListModel(parent), m_manager(manager)
{
    m_rows = items();
    connect(&manager, &SettingsManager::vocabularyChanged, this, &VocabularyModel::refresh);
    connect(&manager, &SettingsManager::replacementsChanged, this, &VocabularyModel::refresh);
}

QList<SettingsTextItem> VocabularyModel::items() const
{
    QList<SettingsTextItem> rows;
    for (const QString &word : m_manager.settings().vocabulary)
        rows.append(SettingsTextItem::vocabularyItem(word));
    for (const Replacement &replacement : m_manager.settings().replacements)
        rows.append(SettingsTextItem::replacementItem(replacement));
    return rows;
}

void VocabularyModel::refresh()
{
    replaceRows(*this, m_rows, items(), [](const SettingsTextItem &item) { return item.id(); });
}

int VocabularyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VocabularyModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SettingsTextItem &item = m_rows[index.row()];
    const bool isWord = item.kind == SettingsTextItem::Kind::vocabulary;
    switch (role) {
    case IdRole: return item.id();
    case KindRole:
        return QVariant::fromValue(isWord ? VocabularyItemKindEnum::Vocabulary : VocabularyItemKindEnum::Replacement);
    case Qt::DisplayRole:
    case TextRole: return item.text();
    case WordRole: return item.word;
    case OriginalRole: return item.replacement.original;
    case WithRole: return item.replacement.with;
    default: return {};
    }
}

QHash<int, QByteArray> VocabularyModel::roleNames() const
{
    return {{IdRole, "itemId"}, {KindRole, "kind"},         {TextRole, "text"},
            {WordRole, "word"}, {OriginalRole, "original"}, {WithRole, "with"}};
}

VocabularyFilterModel::VocabularyFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    sort(0);
    connect(this, &QAbstractItemModel::rowsInserted, this, &VocabularyFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &VocabularyFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &VocabularyFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &VocabularyFilterModel::countChanged);
}

void VocabularyFilterModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    invalidateFilter();
    emit searchTextChanged();
    emit countChanged();
}

void VocabularyFilterModel::setKind(int kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    invalidateFilter();
    emit kindChanged();
    emit countChanged();
}

bool VocabularyFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (m_kind >= 0 && index.data(VocabularyModel::KindRole).toInt() != m_kind)
        return false;
    const QString query = m_searchText.trimmed();
    if (query.isEmpty())
        return true;
    return index.data(VocabularyModel::TextRole).toString().contains(query, Qt::CaseInsensitive)
        || index.data(VocabularyModel::WithRole).toString().contains(query, Qt::CaseInsensitive);
}

bool VocabularyFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return QString::localeAwareCompare(left.data(VocabularyModel::TextRole).toString(),
                                       right.data(VocabularyModel::TextRole).toString())
        < 0;
}

} // namespace sonavra
