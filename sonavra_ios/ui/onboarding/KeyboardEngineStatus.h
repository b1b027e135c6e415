#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Whether the keyboard program is ready to be picked: the session's IBus daemon offers its
// engine. Checked when asked and each time the app comes back to the front, never cached.
class KeyboardEngineStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString engineName READ engineName WRITE setEngineName NOTIFY engineNameChanged)
    Q_PROPERTY(bool hasOpenedSettings READ hasOpenedSettings NOTIFY hasOpenedSettingsChanged)

public:
    enum State { Unknown, Ready, NotRegistered, NoInputMethodDaemon };
    Q_ENUM(State)

    explicit KeyboardEngineStatus(QObject *parent = nullptr);

    State state() const { return m_state; }
    QString engineName() const { return m_engineName; }
    void setEngineName(const QString &name);
    bool hasOpenedSettings() const { return m_hasOpenedSettings; }

    Q_INVOKABLE void check();
    // The desktop's input-source settings; marks that the user was sent there, even when none
    // opens.
    Q_INVOKABLE void openSettings();

signals:
    void stateChanged();
    void engineNameChanged();
    void hasOpenedSettingsChanged();

private:
    State m_state = Unknown;
    QString m_engineName;
    bool m_hasOpenedSettings = false;
};

} // namespace sonavra
