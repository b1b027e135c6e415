/*
 * Declares the list models behind the words chart and the usage lists. C++ fills them through
 * setRows, and QML can read them but not create them. Each model keeps its own copy of the records
 * and answers views from it, so a changed source shows up only after the next setRows.
 */
#pragma once

#include "foundation/records/Stats.h"
#include "ui/state/ListReplace.h"

namespace sonavra {

// The bars of the words chart, oldest first.
class StatsWordBucketsModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it from StatsManager.wordBuckets")
public:
    // Custom roles start above Qt::UserRole, which is 256, so DateRole is 257 and WordsRole 258.
    enum Roles { DateRole = Qt::UserRole + 1, WordsRole };
    Q_ENUM(Roles)
    using StateListModel::StateListModel;

    void setRows(const QList<StatsWordBucket> &rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // A model row is the index into this list, so its order is the order shown.
    QList<StatsWordBucket> m_rows;
};

// Time spent per mode.
class StatsModeUsageModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it from StatsManager.modeUsage")
public:
    enum Roles { ModeRole = Qt::UserRole + 1, DurationRole /* s */ };
    Q_ENUM(Roles)
    using StateListModel::StateListModel;

    void setRows(const QList<StatsModeUsage> &rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<StatsModeUsage> m_rows;
};

// How often each voice model, language model or language was used.
class StatsUsageModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it from StatsManager")
public:
    // The numbers repeat in the other models: 257 is NameRole here but DateRole for the buckets. A
    // role is only valid with its own model.
    enum Roles { NameRole = Qt::UserRole + 1, CountRole };
    Q_ENUM(Roles)
    using StateListModel::StateListModel;

    void setRows(const QList<StatsUsage> &rows);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<StatsUsage> m_rows;
};

} // namespace sonavra
