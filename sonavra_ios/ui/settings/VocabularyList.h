#pragma once

#include "ui/state/VocabularyModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The vocabulary screen's list: the settings' vocabulary through its filter model, which the
// screen binds as it is (the filter and its order live in the model, not in the screen).
class VocabularyList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QStringList recentIds READ recentIds WRITE setRecentIds NOTIFY changed)
    // The filtered, ordered rows, for a view's model.
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QStringList itemIds READ itemIds NOTIFY changed)

public:
    explicit VocabularyList(QObject *parent = nullptr);

    QObject *source() const { return m_filter.sourceModel(); }
    void setSource(QObject *source);
    QString searchText() const { return m_filter.searchText(); }
    void setSearchText(const QString &text) { m_filter.setSearchText(text); }
    QStringList recentIds() const { return m_filter.recentIds(); }
    void setRecentIds(const QStringList &ids) { m_filter.setRecentIds(ids); }
    QObject *items() { return &m_filter; }
    int count() const { return m_filter.count(); }
    QStringList itemIds() const { return m_filter.itemIds(); }
    Q_INVOKABLE QVariantMap itemAt(int row) const { return m_filter.itemAt(row); }

signals:
    void sourceChanged();
    void changed();

private:
    VocabularyFilterModel m_filter;
};

} // namespace sonavra
