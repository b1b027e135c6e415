/*
 * Holds the keyboard's fixed tables and builds the key rows from them. buildLayout() splits
 * strings into one-character keys for the requested type and device. Identifiers map both ways
 * through a single switch, because the reverse lookup tries the entries of allLayoutTypes()
 * against it. The default for a locale is chosen by the prefix of its identifier, brought to lower
 * case with hyphens first.
 */
#include "platform/keyboardkit/KeyboardLayout.h"

namespace sonavra::keyboardkit {

namespace {

QStringList keys(const QString &row)
{
    QStringList list;
    // One QChar makes one key, so the rows must keep to characters that take a single UTF-16 unit;
    // a surrogate pair would end up as two keys.
    for (const QChar c : row)
        list.append(QString(c));
    return list;
}

QString normalised(QString identifier)
{
    return identifier.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

} // namespace

QString layoutTypeIdentifier(LayoutType type)
{
    switch (type) {
    case LayoutType::qwerty:
        return QStringLiteral("qwerty");
    case LayoutType::azerty:
        return QStringLiteral("azerty");
    case LayoutType::qwertz:
        return QStringLiteral("qwertz");
    case LayoutType::colemak:
        return QStringLiteral("colemak");
    case LayoutType::dvorak:
        return QStringLiteral("dvorak");
    }
    return {};
}

std::optional<LayoutType> layoutTypeFromIdentifier(const QString &identifier)
{
    // A new type has to be in allLayoutTypes() as well as in the switch above, or its stored
    // identifier could not be read back. The comparison is exact: "Qwerty" gives none.
    for (LayoutType type : allLayoutTypes()) {
        if (layoutTypeIdentifier(type) == identifier)
            return type;
    }
    return std::nullopt;
}

const QList<LayoutType> &allLayoutTypes()
{
    static const QList<LayoutType> all{LayoutType::qwerty, LayoutType::azerty, LayoutType::qwertz, LayoutType::colemak,
                                       LayoutType::dvorak};
    return all;
}

KeyboardLayout buildLayout(LayoutType type, DeviceType device)
{
    KeyboardLayout layout;
    layout.type = type;
    layout.device = device;
    switch (type) {
    case LayoutType::qwerty:
        layout.letterRows = {keys("qwertyuiop"), keys("asdfghjkl"), keys("zxcvbnm")};
        break;
    case LayoutType::azerty:
        layout.letterRows = {keys("azertyuiop"), keys("qsdfghjklm"), keys("wxcvbn")};
        break;
    case LayoutType::qwertz:
        layout.letterRows = {keys("qwertzuiop"), keys("asdfghjkl"), keys("yxcvbnm")};
        break;
    case LayoutType::colemak:
        layout.letterRows = {keys("qwfpgjluy"), keys("arstdhneio"), keys("zxcvbkm")};
        break;
    case LayoutType::dvorak:
        layout.letterRows = {keys("pyfgcrl"), keys("aoeuidhtns"), keys("qjkxbmwvz")};
        break;
    }
    // The two keys join the bottom row, so qwerty's goes from seven keys to nine. This has to
    // follow the switch, which fills the rows.
    if (device == DeviceType::tablet)
        layout.letterRows.last() << QStringLiteral(",") << QStringLiteral(".");
    layout.numericRows = {keys("1234567890"), keys("-/:;()$&@\""), keys(".,?!'")};
    layout.symbolicRows = {keys("[]{}#%^*+="), keys("_\\|~<>€£¥•"), keys(".,?!'")};
    return layout;
}

const QStringList &supportedKeyboardLocales()
{
    static const QStringList locales{"en-US", "en-GB", "en-AU", "en-CA", "fr-FR", "fr-CA", "fr-CH", "de-DE",
                                     "de-CH", "es-ES", "es-MX", "it-IT", "pt-BR", "pt-PT", "nl-NL", "pl-PL",
                                     "ru-RU", "sv-SE", "da-DK", "nb-NO", "fi-FI", "cs-CZ", "tr-TR", "uk-UA"};
    return locales;
}

LayoutType defaultLayoutType(const QString &localeIdentifier)
{
    const QString id = normalised(localeIdentifier);
    // The Canadian test has to come before the general "fr" one, which would match it too: "fr_CA"
    // becomes "fr-ca" and gets qwerty, while "fr-FR" falls through to azerty.
    if (id.startsWith(QLatin1String("fr-ca")))
        return LayoutType::qwerty;
    if (id.startsWith(QLatin1String("fr")))
        return LayoutType::azerty;
    if (id.startsWith(QLatin1String("de")) || id.startsWith(QLatin1String("cs")))
        return LayoutType::qwertz;
    return LayoutType::qwerty;
}

const QHash<QString, QList<LayoutType>> &localeLayouts()
{
    static const QHash<QString, QList<LayoutType>> table{
        {QStringLiteral("fr-ca"), {LayoutType::qwerty, LayoutType::azerty}},
        {QStringLiteral("fr-ch"), {LayoutType::qwertz, LayoutType::azerty}},
    };
    return table;
}

} // namespace sonavra::keyboardkit
