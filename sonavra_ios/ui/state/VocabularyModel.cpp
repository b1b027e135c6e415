/*
 * Builds one list from the vocabulary words and replacements in the settings, and filters and
 * sorts it for a screen. VocabularyModel rebuilds its rows whenever either settings list changes.
 * VocabularyFilterModel sits on top, reads the rows through their roles, and decides which are
 * shown and in what order. Its setters run the filter or the sort again and then announce the new
 * count, which is also the notifier for the shown ids.
 */
#include "ui/state/VocabularyModel.h"

#include "shell/stores/SettingsManager.h"

namespace sonavra {

VocabularyModel::VocabularyModel(SettingsManager &manager, QObject *parent) : StateListModel(parent), m_manager(manager)
{
    // Assigned directly, as no view can be attached yet. Later changes have to go through refresh.
    m_rows = items();
    connect(&manager, &SettingsManager::vocabularyChanged, this, &VocabularyModel::refresh);
    connect(&manager, &SettingsManager::replacementsChanged, this, &VocabularyModel::refresh);
}

// Words come before replacements, each in stored order. The filter model falls back on this order
// for equal texts.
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
    // Rows are matched by id, so an item whose id stays the same counts as the same row after an
    // edit elsewhere.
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
    case IdRole:
        return item.id();
    case KindRole:
        // Translated to the enum QML knows. The filter compares it as a number: 0 for a word, 1
        // for a replacement.
        return QVariant::fromValue(isWord ? VocabularyItemKindEnum::Vocabulary : VocabularyItemKindEnum::Replacement);
    case Qt::DisplayRole:
    case TextRole:
        return item.text();
    case WordRole:
        return item.word;
    case OriginalRole:
        return item.replacement.original;
    case WithRole:
        return item.replacement.with;
    default:
        return {};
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
    // A proxy stays unsorted until a column is chosen; without this call lessThan would have no
    // effect, dynamic sorting or not.
    sort(0);
    connect(this, &QAbstractItemModel::rowsInserted, this, &VocabularyFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &VocabularyFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &VocabularyFilterModel::countChanged);
    // A new order or changed data can leave the count alone and still alter itemIds, which shares
    // this notifier.
    connect(this, &QAbstractItemModel::layoutChanged, this, &VocabularyFilterModel::countChanged);
    connect(this, &QAbstractItemModel::dataChanged, this, &VocabularyFilterModel::countChanged);
}

void VocabularyFilterModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // Search text decides only which rows are shown, not their order, so running the filter again
    // is enough.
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

void VocabularyFilterModel::setRecentIds(const QStringList &ids)
{
    if (ids == m_recentIds)
        return;
    m_recentIds = ids;
    // The recent ids feed lessThan, so the order has to be worked out again, not just the filter.
    invalidate();
    emit recentIdsChanged();
    emit countChanged();
}

QStringList VocabularyFilterModel::itemIds() const
{
    QStringList ids;
    // Walks the proxy's own rows, so the ids come out filtered and in shown order.
    for (int row = 0; row < rowCount(); ++row)
        ids.append(index(row, 0).data(VocabularyModel::IdRole).toString());
    return ids;
}

QVariantMap VocabularyFilterModel::itemAt(int row) const
{
    const QModelIndex at = index(row, 0);
    // A negative row or one past the end gives an empty map.
    if (!at.isValid())
        return {};
    return {{QStringLiteral("itemId"), at.data(VocabularyModel::IdRole)},
            {QStringLiteral("kind"), at.data(VocabularyModel::KindRole)},
            {QStringLiteral("word"), at.data(VocabularyModel::WordRole)},
            {QStringLiteral("original"), at.data(VocabularyModel::OriginalRole)},
            {QStringLiteral("with"), at.data(VocabularyModel::WithRole)}};
}

bool VocabularyFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // A negative kind skips this test. With kind 1, a word has kind 0 and is dropped before the
    // search text is looked at.
    if (m_kind >= 0 && index.data(VocabularyModel::KindRole).toInt() != m_kind)
        return false;
    // As typed: leading and trailing spaces narrow the search too.
    if (m_searchText.isEmpty())
        return true;
    return index.data(VocabularyModel::TextRole).toString().contains(m_searchText, Qt::CaseInsensitive)
           || index.data(VocabularyModel::WithRole).toString().contains(m_searchText, Qt::CaseInsensitive);
}

bool VocabularyFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The rank is the position in the recent ids, and rows not listed share the rank just past the
    // end. With two recent ids, the listed rows get 0 and 1 and all others 2, so they follow and
    // are sorted by text.
    const auto rank = [this](const QModelIndex &at) {
        const qsizetype i = m_recentIds.indexOf(at.data(VocabularyModel::IdRole).toString());
        return i < 0 ? m_recentIds.size() : i;
    };
    const qsizetype leftRank = rank(left);
    const qsizetype rightRank = rank(right);
    if (leftRank != rightRank)
        return leftRank < rightRank;
    const QString leftText = left.data(VocabularyModel::TextRole).toString().toLower();
    const QString rightText = right.data(VocabularyModel::TextRole).toString().toLower();
    if (leftText != rightText)
        return leftText < rightText;
    // Both indexes belong to the source model, so "Cat" and "cat", equal once lower-cased, keep
    // their stored order.
    return left.row() < right.row();
}

} // namespace sonavra
