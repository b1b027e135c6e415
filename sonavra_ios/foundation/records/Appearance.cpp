/*
 * Maps the colour scheme and haptic preferences to and from the strings kept in the settings, and
 * gives their display titles. One string table per enum serves storage, titles and hashing.
 * Reading a stored preference goes from storedString() through the matching FromRaw function, and
 * falls back to `system` at either step.
 */
#include "foundation/records/Appearance.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QSettings>

namespace sonavra {

namespace {

// Indexed by the enum's integer value, so the order must follow the enumerators: `system` is 2 and
// picks "System". Changing a string also makes values already stored under the old one unreadable.
const char *const colorRaw[] = {"Light", "Dark", "System"};
const char *const hapticRaw[] = {"System", "Off"};

std::optional<QString> storedString(const QSettings &settings, const char *key)
{
    const QVariant value = settings.value(QLatin1String(key));
    // A missing key gives an invalid QVariant, which fails this test just as a stored number does,
    // so neither is converted to text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

QString rawValue(ColorSchemePreference p)
{
    return QString::fromLatin1(colorRaw[int(p)]);
}
QString rawValue(HapticPreference p)
{
    return QString::fromLatin1(hapticRaw[int(p)]);
}

std::optional<ColorSchemePreference> colorSchemePreferenceFromRaw(const QString &raw)
{
    for (ColorSchemePreference p : allColorSchemePreferences())
        if (raw == rawValue(p))
            return p;
    return std::nullopt;
}

std::optional<HapticPreference> hapticPreferenceFromRaw(const QString &raw)
{
    for (HapticPreference p : allHapticPreferences())
        if (raw == rawValue(p))
            return p;
    return std::nullopt;
}

QList<ColorSchemePreference> allColorSchemePreferences()
{
    // The FromRaw lookup walks this list, so an enumerator left out here would never be recognised
    // when read back from the settings.
    return {ColorSchemePreference::light, ColorSchemePreference::dark, ColorSchemePreference::system};
}

QList<HapticPreference> allHapticPreferences()
{
    return {HapticPreference::system, HapticPreference::off};
}

QString title(ColorSchemePreference p)
{
    // The raw string is the translation key, and translate() returns it unchanged when no
    // translation is installed.
    return QCoreApplication::translate("ColorSchemePreference", colorRaw[int(p)]);
}
QString title(HapticPreference p)
{
    return QCoreApplication::translate("HapticPreference", hapticRaw[int(p)]);
}

ColorSchemePreference storedColorSchemePreference(const QSettings &standardDefaults)
{
    const auto raw = storedString(standardDefaults, colorSchemePreferenceDefaultsKey);
    // Matching is case sensitive: a stored "dark" is not "Dark" and ends as `system`.
    return raw ? colorSchemePreferenceFromRaw(*raw).value_or(ColorSchemePreference::system)
               : ColorSchemePreference::system;
}

HapticPreference storedHapticPreference(const QSettings &standardDefaults)
{
    const auto raw = storedString(standardDefaults, hapticPreferenceDefaultsKey);
    return raw ? hapticPreferenceFromRaw(*raw).value_or(HapticPreference::system) : HapticPreference::system;
}

size_t qHash(ColorSchemePreference p, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(p));
}
size_t qHash(HapticPreference p, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(p));
}

} // namespace sonavra
