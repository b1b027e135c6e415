#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Replaces the rows of a list model with `next` and tells views as little as the change needs:
// rows added at the end are inserted, rows removed from the end are removed, rows whose
// identity stayed in place and whose value changed are reported changed; any other change
// resets the model. `identity(row)` names a row across versions of the list.
template <typename T, typename Model, typename Identity>
void replaceRows(Model &model, QList<T> &rows, const QList<T> &next, Identity identity)
{
    const qsizetype common = std::min(rows.size(), next.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (identity(rows[i]) != identity(next[i])) {
            model.beginResetModelFor();
            rows = next;
            model.endResetModelFor();
            return;
        }
    }
    for (qsizetype i = 0; i < common; ++i) {
        if (!(rows[i] == next[i])) {
            rows[i] = next[i];
            const QModelIndex index = model.index(int(i));
            emit model.dataChanged(index, index);
        }
    }
    if (next.size() > rows.size()) {
        model.beginInsertRowsFor(int(rows.size()), int(next.size() - 1));
        rows.append(next.mid(rows.size()));
        model.endInsertRowsFor();
    } else if (next.size() < rows.size()) {
        model.beginRemoveRowsFor(int(next.size()), int(rows.size() - 1));
        rows.resize(next.size());
        model.endRemoveRowsFor();
    }
}

// The base of the state layer's list models: opens the protected change notifications to
// replaceRows().
class StateListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit StateListModel(QObject *parent = nullptr);
    int count() const { return rowCount(); }

    void beginResetModelFor() { beginResetModel(); }
    void endResetModelFor() { endResetModel(); }
    void beginInsertRowsFor(int first, int last) { beginInsertRows({}, first, last); }
    void endInsertRowsFor() { endInsertRows(); }
    void beginRemoveRowsFor(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemoveRowsFor() { endRemoveRows(); }

signals:
    void countChanged();
};

} // namespace sonavra
