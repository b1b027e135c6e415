#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>

namespace sonavra {

// What the program found wrong at start and could only work around (a settings file that did
// not read whole, a history it cannot write to, a shared file it gave up on), told on screen one
// at a time. Each problem has a key naming the very file or reason; once the user dismisses it,
// the key is remembered, so a later start that finds the same problem says nothing new.
class StartupNotices : public QObject
{
    Q_OBJECT

public:
    // `store` remembers the dismissed keys; without one every start tells again.
    explicit StartupNotices(QSettings *store, QObject *parent = nullptr);

    // Adds the notice unless its key was dismissed before or is waiting already.
    void tell(const QString &key, const QString &text);
    // The notice to show; empty when there is none.
    QString current() const { return m_pending.isEmpty() ? QString() : m_pending.first().text; }
    // The shown notice is done with: remembered, and the next one (if any) comes up.
    void dismissCurrent();

    // The dismissed keys kept: the newest, enough for every file the program reads at start.
    static constexpr int kRemembered = 64;

signals:
    void currentChanged();

private:
    struct Notice
    {
        QString key;
        QString text;
    };
    QStringList dismissedKeys() const;

    QPointer<QSettings> m_store;
    QList<Notice> m_pending;
};

} // namespace sonavra
