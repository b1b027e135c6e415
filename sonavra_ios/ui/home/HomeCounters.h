#pragma once

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

// The two counters of the home screen kept in the app's defaults store: in how many launches
// the history was raised (the footer's hint stops after five), and how many takes completed
// on this device (the feedback question comes after the sixth).
class HomeCounters : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int historyHintDismissCount READ historyHintDismissCount NOTIFY historyHintDismissCountChanged)
    Q_PROPERTY(int completedRecordingCount READ completedRecordingCount NOTIFY completedRecordingCountChanged)

public:
    explicit HomeCounters(QSettings &store, QObject *parent = nullptr);
    static HomeCounters *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    int historyHintDismissCount() const;
    int completedRecordingCount() const;
    Q_INVOKABLE void countHistoryRaise();
    // Returns the new count.
    Q_INVOKABLE int countCompletedRecording();

signals:
    void historyHintDismissCountChanged();
    void completedRecordingCountChanged();

private:
    QPointer<QSettings> m_store;
};

} // namespace sonavra
