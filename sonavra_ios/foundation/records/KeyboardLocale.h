#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sonavra {

// A physical keyboard layout the keyboard toolkit offers.
struct KeyboardLayoutKind
{
    QString identifier;  // "qwerty"
    QString displayName; // "QWERTY"

    bool operator==(const KeyboardLayoutKind &) const = default;

    static KeyboardLayoutKind qwerty();
    static KeyboardLayoutKind azerty();
    static KeyboardLayoutKind qwertz();
};

// Lower case, "_" replaced by "-": "fr_CA" and "fr-ca" are the same locale.
QString normalizedLocaleIdentifier(const QString &identifier);

// The layouts a locale offers beyond the toolkit's default, keyed by normalised identifier.
const QHash<QString, QList<KeyboardLayoutKind>> &alternativeLayoutsByLocale();

// The supported locale that a keyboard-language setting means: for "system" the primary
// language of the first active text input mode (none when there is none); an exact match of
// the normalised identifier first, else the first whose normalised identifier begins with the
// language part. `supportedLocales` are in the toolkit's order.
std::optional<QString> keyboardLocale(const QString &setting, const QStringList &supportedLocales,
                                      const std::function<std::optional<QString>()> &firstInputModePrimaryLanguage);

} // namespace sonavra
