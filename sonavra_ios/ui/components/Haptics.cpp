/*
 * Turns interface haptics into feedback names appended to a list that QML can read. Both play
 * calls go through one gate, which asks for the user's preference again on every call, so a
 * changed setting applies to the next haptic. C++ and QML share a single instance.
 */
#include "ui/components/Haptics.h"

#include "foundation/UserDefaults.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace sonavra {

Haptics::Haptics(QObject *parent) : QObject(parent) {}

Haptics *Haptics::instance()
{
    static Haptics *haptics = new Haptics;
    return haptics;
}

Haptics *Haptics::create(QQmlEngine *, QJSEngine *)
{
    Haptics *haptics = instance();
    // The instance outlives any one engine, so the engine must not take ownership and delete it;
    // C++ callers hold the same pointer.
    QJSEngine::setObjectOwnership(haptics, QJSEngine::CppOwnership);
    return haptics;
}

QString Haptics::feedbackName(Haptic haptic)
{
    switch (haptic) {
    case Tap:
        return QStringLiteral("impact.light");
    case Action:
        return QStringLiteral("impact.medium");
    case Select:
        return QStringLiteral("selection");
    case Confirm:
        return QStringLiteral("notification.success");
    case Destructive:
        return QStringLiteral("notification.warning");
    }
    return {};
}

bool Haptics::allowed() const
{
    const HapticPreference preference = m_preference ? m_preference()
                                                     : storedHapticPreference(UserDefaults::standard());
    return preference != HapticPreference::off;
}

bool Haptics::play(Haptic haptic)
{
    return record(feedbackName(haptic));
}

bool Haptics::playRigidImpact()
{
    return record(QStringLiteral("impact.rigid"));
}

bool Haptics::record(const QString &feedback)
{
    if (!allowed())
        return false;
    m_played.append(feedback);
    emit playedChanged();
    return true;
}

void Haptics::clear()
{
    if (m_played.isEmpty())
        return;
    m_played.clear();
    emit playedChanged();
}

void Haptics::setPreferenceSource(std::function<HapticPreference()> source)
{
    m_preference = std::move(source);
    // The list itself is unchanged here, but `allowed` shares this notify signal, so bindings on
    // it are read again with the new source.
    emit playedChanged();
}

} // namespace sonavra
