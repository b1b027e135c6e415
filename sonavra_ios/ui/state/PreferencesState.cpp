/*
 * Gives QML typed access to a QSettings store. Reads go straight to the store and keep no copy
 * here, while the setters and remove() all end in store(), which writes, syncs, raises the
 * revision and then emits. The two singletons differ only in which store they take from the
 * StateRegistry.
 */
#include "ui/state/PreferencesState.h"

#include "ui/state/StateRegistry.h"

namespace sonavra {

DefaultsState::DefaultsState(QSettings &store, QObject *parent) : QObject(parent), m_store(&store) {}

bool DefaultsState::contains(const QString &key) const
{
    return m_store && m_store->contains(key);
}

bool DefaultsState::boolValue(const QString &key, bool fallback) const
{
    const QVariant value = m_store ? m_store->value(key) : QVariant();
    // The type must match exactly: a value held as the string "true" gives the fallback, not true.
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

QString DefaultsState::stringValue(const QString &key, const QString &fallback) const
{
    const QVariant value = m_store ? m_store->value(key) : QVariant();
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

qreal DefaultsState::numberValue(const QString &key, qreal fallback) const
{
    const QVariant value = m_store ? m_store->value(key) : QVariant();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return fallback;
    }
}

void DefaultsState::store(const QString &key, const QVariant &value)
{
    if (!m_store || key.isEmpty())
        return;
    // Writing an equal value back emits nothing, so a control that stores what it has just read
    // starts no loop.
    if (m_store->contains(key) && m_store->value(key) == value)
        return;
    if (value.isValid())
        m_store->setValue(key, value);
    else
        m_store->remove(key);
    m_store->sync();
    // Raised before the signals, so a binding that re-reads on changed() finds the new number and
    // the value already stored.
    ++m_revision;
    emit valueChanged(key);
    emit changed();
}

void DefaultsState::setBool(const QString &key, bool value)
{
    store(key, value);
}

void DefaultsState::setString(const QString &key, const QString &value)
{
    store(key, value);
}

void DefaultsState::setNumber(const QString &key, qreal value)
{
    store(key, value);
}

void DefaultsState::remove(const QString &key)
{
    // An invalid QVariant tells store() to delete the key. The check keeps an absent key from
    // raising the revision.
    if (contains(key))
        store(key, QVariant());
}

PreferencesState *PreferencesState::create(QQmlEngine *, QJSEngine *engine)
{
    QSettings *store = StateRegistry::require(engine, &StateObjects::standardDefaults, "Preferences");
    return store ? new PreferencesState(*store) : nullptr;
}

SharedPreferencesState *SharedPreferencesState::create(QQmlEngine *, QJSEngine *engine)
{
    QSettings *store = StateRegistry::require(engine, &StateObjects::appGroupDefaults, "SharedPreferences");
    return store ? new SharedPreferencesState(*store) : nullptr;
}

} // namespace sonavra
