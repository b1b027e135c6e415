#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// What a ranked usage list needs beyond its rows, read from the list model itself so that the
// screen keeps no copy of it: the largest value (the full bar), the row count and the first
// row's label. Follows every change of the model.
class StatsUsageScale : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *rows READ rows WRITE setRows NOTIFY rowsChanged)
    // The role names of the value ("count", "duration") and of the label ("name", "mode").
    Q_PROPERTY(QString valueRole READ valueRole WRITE setValueRole NOTIFY rowsChanged)
    Q_PROPERTY(QString labelRole READ labelRole WRITE setLabelRole NOTIFY rowsChanged)
    // The smallest full bar: values below it never fill a row.
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY rowsChanged)
    Q_PROPERTY(double largest READ largest NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QVariant firstLabel READ firstLabel NOTIFY changed)

public:
    explicit StatsUsageScale(QObject *parent = nullptr);

    QObject *rows() const { return m_rows; }
    // A list model; anything else counts as no rows.
    void setRows(QObject *rows);
    QString valueRole() const { return m_valueRole; }
    void setValueRole(const QString &role);
    QString labelRole() const { return m_labelRole; }
    void setLabelRole(const QString &role);
    double minimum() const { return m_minimum; }
    void setMinimum(double minimum);

    double largest() const;
    int count() const { return m_rows ? m_rows->rowCount() : 0; }
    QVariant firstLabel() const;

signals:
    void rowsChanged();
    void changed();

private:
    int role(const QString &name) const;

    QPointer<QAbstractItemModel> m_rows;
    QList<QMetaObject::Connection> m_connections;
    QString m_valueRole;
    QString m_labelRole;
    double m_minimum = 0;
};

} // namespace sonavra
