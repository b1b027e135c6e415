/*
 * Derives the largest value, the row count and the first label of a usage list straight from its
 * model. Nothing is cached: each read walks the model again, and the changed signal tells bindings
 * when to do so. Setters reach that signal through rowsChanged, the model's own signals directly.
 */
#include "ui/settings/StatsUsageScale.h"

#include <algorithm>

namespace sonavra {

StatsUsageScale::StatsUsageScale(QObject *parent) : QObject(parent)
{
    // The results notify through changed, so this link lets the setters emit rowsChanged alone.
    connect(this, &StatsUsageScale::rowsChanged, this, &StatsUsageScale::changed);
}

void StatsUsageScale::setRows(QObject *object)
{
    auto *rows = qobject_cast<QAbstractItemModel *>(object);
    if (rows == m_rows)
        return;
    // The old model may live on elsewhere; left connected, it would still trigger updates here.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_rows = rows;
    if (rows) {
        m_connections << connect(rows, &QAbstractItemModel::modelReset, this, &StatsUsageScale::changed)
                      << connect(rows, &QAbstractItemModel::rowsInserted, this, &StatsUsageScale::changed)
                      << connect(rows, &QAbstractItemModel::rowsRemoved, this, &StatsUsageScale::changed)
                      << connect(rows, &QAbstractItemModel::dataChanged, this, &StatsUsageScale::changed)
                      << connect(rows, &QAbstractItemModel::layoutChanged, this, &StatsUsageScale::changed);
    }
    emit rowsChanged();
}

void StatsUsageScale::setValueRole(const QString &role)
{
    if (role == m_valueRole)
        return;
    m_valueRole = role;
    emit rowsChanged();
}

void StatsUsageScale::setLabelRole(const QString &role)
{
    if (role == m_labelRole)
        return;
    m_labelRole = role;
    emit rowsChanged();
}

void StatsUsageScale::setMinimum(double minimum)
{
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    emit rowsChanged();
}

// Searches by name because roleNames() is keyed by number. Without a model it returns -1, so a
// caller that has checked for a negative role may use m_rows.
int StatsUsageScale::role(const QString &name) const
{
    if (!m_rows)
        return -1;
    const QHash<int, QByteArray> names = m_rows->roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (QString::fromUtf8(it.value()) == name)
            return it.key();
    }
    return -1;
}

double StatsUsageScale::largest() const
{
    // Starting from the minimum makes it a floor: values 3 and 7 give 10 with a minimum of 10, and
    // 7 with a minimum of 5.
    double out = m_minimum;
    const int value = role(m_valueRole);
    if (value < 0)
        return out;
    for (int i = 0; i < m_rows->rowCount(); ++i)
        out = std::max(out, m_rows->index(i, 0).data(value).toDouble());
    return out;
}

QVariant StatsUsageScale::firstLabel() const
{
    const int label = role(m_labelRole);
    if (label < 0 || m_rows->rowCount() == 0)
        return {};
    return m_rows->index(0, 0).data(label);
}

} // namespace sonavra
