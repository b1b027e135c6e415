/*
 * Connects a vocabulary model to the filter the screen shows and merges the filter's signals into
 * one changed signal.
 */
#include "ui/settings/VocabularyList.h"

namespace sonavra {

VocabularyList::VocabularyList(QObject *parent) : QObject(parent)
{
    connect(&m_filter, &VocabularyFilterModel::countChanged, this, &VocabularyList::changed);
    connect(&m_filter, &VocabularyFilterModel::searchTextChanged, this, &VocabularyList::changed);
    connect(&m_filter, &VocabularyFilterModel::recentIdsChanged, this, &VocabularyList::changed);
}

void VocabularyList::setSource(QObject *source)
{
    auto *model = qobject_cast<QAbstractItemModel *>(source);
    if (model == m_filter.sourceModel())
        return;
    m_filter.setSourceModel(model);
    // The source property has its own signal; the second one refreshes the count and ids.
    emit sourceChanged();
    emit changed();
}

} // namespace sonavra
