#pragma once

#include <QList>
#include <QString>

#include <optional>

class QSettings;

namespace sonavra {

// The interface's colour scheme; the raw value is stored in the standard defaults.
enum class ColorSchemePreference { light, dark, system };
// Whether the app plays haptic feedback.
enum class HapticPreference { system, off };

inline constexpr const char *colorSchemePreferenceDefaultsKey = "colorSchemePreference";
inline constexpr const char *hapticPreferenceDefaultsKey = "systemHapticsPreference";

QString rawValue(ColorSchemePreference preference);                                    // "Light", "Dark", "System"
QString rawValue(HapticPreference preference);                                         // "System", "Off"
std::optional<ColorSchemePreference> colorSchemePreferenceFromRaw(const QString &raw); // exact
std::optional<HapticPreference> hapticPreferenceFromRaw(const QString &raw);           // exact
QList<ColorSchemePreference> allColorSchemePreferences();
QList<HapticPreference> allHapticPreferences();
QString title(ColorSchemePreference preference); // localized raw value
QString title(HapticPreference preference);

// The stored preference, `system` when nothing usable is stored.
ColorSchemePreference storedColorSchemePreference(const QSettings &standardDefaults);
HapticPreference storedHapticPreference(const QSettings &standardDefaults);

size_t qHash(ColorSchemePreference preference, size_t seed = 0) noexcept;
size_t qHash(HapticPreference preference, size_t seed = 0) noexcept;

} // namespace sonavra
