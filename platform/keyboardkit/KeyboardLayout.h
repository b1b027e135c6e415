#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sonavra::keyboardkit {

// The letter arrangements the toolkit can build; each has a text identifier the settings store.
enum class LayoutType { qwerty, azerty, qwertz, colemak, dvorak };

QString layoutTypeIdentifier(LayoutType type);
std::optional<LayoutType> layoutTypeFromIdentifier(const QString &identifier);
const QList<LayoutType> &allLayoutTypes();

enum class DeviceType { phone, tablet };

// One keyboard layout: rows of letter keys (lower case) and the numeric and symbolic sets.
struct KeyboardLayout
{
    LayoutType type = LayoutType::qwerty;
    DeviceType device = DeviceType::phone;
    QList<QStringList> letterRows;
    QList<QStringList> numericRows;
    QList<QStringList> symbolicRows;

    bool operator==(const KeyboardLayout &) const = default;
};

// The toolkit's layout of a type for a device; tablets get a comma and full stop on the letter rows.
KeyboardLayout buildLayout(LayoutType type, DeviceType device);

// The locales the keyboard offers, as identifiers with "-" ("en-US", "fr-CA" ...).
const QStringList &supportedKeyboardLocales();
// The default letter layout of a locale when nobody chooses one.
LayoutType defaultLayoutType(const QString &localeIdentifier);

// Locales typed on more than one arrangement: lower-case identifier with "-" to the types offered
// (the first is the automatic choice).
const QHash<QString, QList<LayoutType>> &localeLayouts();

} // namespace sonavra::keyboardkit
