/*
 * Serves three flat, read-only lists to QML views. In each model setRows hands the stored and the
 * new rows to replaceRows with a function that names a row's identity, and data then answers by
 * role from the stored rows. roleNames ties the role numbers to the names delegates use, so a new
 * role has to be added to the enum, data and roleNames together.
 */
#include "ui/state/StatsModels.h"

namespace sonavra {

void StatsWordBucketsModel::setRows(const QList<StatsWordBucket> &rows)
{
    // A bucket is identified by its date, so new word counts for the same date belong to the same
    // row.
    replaceRows(*this, m_rows, rows, [](const StatsWordBucket &bucket) { return bucket.date; });
}

int StatsWordBucketsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a view asks for children of a row; a flat list has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StatsWordBucketsModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign, out-of-range and nested indexes before the row is used to reach
    // into m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StatsWordBucket &bucket = m_rows[index.row()];
    switch (role) {
    case DateRole:
        return bucket.date;
    case WordsRole:
        return bucket.words;
    default:
        return {};
    }
}

QHash<int, QByteArray> StatsWordBucketsModel::roleNames() const
{
    return {{DateRole, "date"}, {WordsRole, "words"}};
}

void StatsModeUsageModel::setRows(const QList<StatsModeUsage> &rows)
{
    replaceRows(*this, m_rows, rows, [](const StatsModeUsage &usage) { return usage.mode; });
}

int StatsModeUsageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StatsModeUsageModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StatsModeUsage &usage = m_rows[index.row()];
    switch (role) {
    // Answers the standard display role too, for views that don't ask by name. roleNames leaves it
    // out, so delegates use "mode".
    case Qt::DisplayRole:
    case ModeRole:
        return usage.mode;
    case DurationRole:
        return usage.duration;
    default:
        return {};
    }
}

QHash<int, QByteArray> StatsModeUsageModel::roleNames() const
{
    return {{ModeRole, "mode"}, {DurationRole, "duration"}};
}

void StatsUsageModel::setRows(const QList<StatsUsage> &rows)
{
    // The name is the identity here, so a changed count alone leaves the row the same one.
    replaceRows(*this, m_rows, rows, [](const StatsUsage &usage) { return usage.name; });
}

int StatsUsageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StatsUsageModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StatsUsage &usage = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return usage.name;
    case CountRole:
        return usage.count;
    default:
        return {};
    }
}

QHash<int, QByteArray> StatsUsageModel::roleNames() const
{
    return {{NameRole, "name"}, {CountRole, "count"}};
}

} // namespace sonavra
