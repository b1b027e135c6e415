/*
 * Turns inserted rows, removed rows and model resets into countChanged, so that bindings on count
 * follow the list's size.
 */
#include "ui/state/ListReplace.h"

namespace sonavra {

StateListModel::StateListModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &StateListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &StateListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &StateListModel::countChanged);
}

} // namespace sonavra
