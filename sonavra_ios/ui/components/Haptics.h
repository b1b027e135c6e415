#pragma once

#include "foundation/records/Appearance.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace sonavra {

// The only way the interface plays haptics. This system has no haptic engine, so a played
// haptic is recorded (and logged) as the platform feedback it stands for; nothing is felt or
// heard. Nothing plays while the user's preference (`systemHapticsPreference`) is "Off".
class Haptics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList played READ played NOTIFY playedChanged)
    Q_PROPERTY(bool allowed READ allowed NOTIFY playedChanged)

public:
    enum Haptic { Tap, Action, Select, Confirm, Destructive };
    Q_ENUM(Haptic)

    static Haptics *instance();
    static Haptics *create(QQmlEngine *, QJSEngine *);

    // Plays `haptic` unless the preference is "Off"; true when it played.
    Q_INVOKABLE bool play(sonavra::Haptics::Haptic haptic);
    // The rigid impact of the drag-to-reorder moves (not one of the five kinds).
    Q_INVOKABLE bool playRigidImpact();
    // Clears the record.
    Q_INVOKABLE void clear();

    bool allowed() const;
    // What played so far, as platform feedback names ("impact.light", "selection" ...).
    QStringList played() const { return m_played; }

    static QString feedbackName(Haptic haptic);
    // Where the preference is read from; the default is the standard defaults store.
    void setPreferenceSource(std::function<HapticPreference()> source);

signals:
    void playedChanged();

private:
    explicit Haptics(QObject *parent = nullptr);
    bool record(const QString &feedback);

    std::function<HapticPreference()> m_preference;
    QStringList m_played;
};

} // namespace sonavra
