#pragma once

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

// A defaults store as the settings screens bind to it: typed reads with the caller's default,
// writes that store at once and tell every binding. Bindings read `revision` so they re-read
// after any write: `checked: Preferences.revision, Preferences.boolValue("preferBuiltInMicrophone", false)`.
class DefaultsState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    explicit DefaultsState(QSettings &store, QObject *parent = nullptr);

    int revision() const { return m_revision; }

    Q_INVOKABLE bool contains(const QString &key) const;
    // The stored value when it has the asked type, else `fallback`.
    Q_INVOKABLE bool boolValue(const QString &key, bool fallback) const;
    Q_INVOKABLE QString stringValue(const QString &key, const QString &fallback) const;
    Q_INVOKABLE qreal numberValue(const QString &key, qreal fallback) const;
    Q_INVOKABLE void setBool(const QString &key, bool value);
    Q_INVOKABLE void setString(const QString &key, const QString &value);
    Q_INVOKABLE void setNumber(const QString &key, qreal value);
    Q_INVOKABLE void remove(const QString &key);

signals:
    void changed();
    void valueChanged(const QString &key);

private:
    void store(const QString &key, const QVariant &value);

    QPointer<QSettings> m_store;
    int m_revision = 0;
};

// `Preferences`: the app's own defaults store (appearance, haptics, sounds, microphone, history
// retention, experimental models …).
class PreferencesState : public sonavra::DefaultsState
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Preferences)
    QML_SINGLETON
public:
    using DefaultsState::DefaultsState;
    static PreferencesState *create(QQmlEngine *qmlEngine, QJSEngine *engine);
};

// `SharedPreferences`: the suite shared with the keyboard and the extensions (keyboard language
// and layout overrides, capitalisation and prediction switches, the recording timeout).
class SharedPreferencesState : public sonavra::DefaultsState
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SharedPreferences)
    QML_SINGLETON
public:
    using DefaultsState::DefaultsState;
    static SharedPreferencesState *create(QQmlEngine *qmlEngine, QJSEngine *engine);
};

} // namespace sonavra
