/*
 * Maps a keyboard-language setting to one of the supported locales and lists the extra layouts of
 * some locales. Comparisons use normalised identifiers, but the result is returned in the spelling
 * of the supported list.
 */
#include "foundation/records/KeyboardLocale.h"

namespace sonavra {

KeyboardLayoutKind KeyboardLayoutKind::qwerty()
{
    return {QStringLiteral("qwerty"), QStringLiteral("QWERTY")};
}
KeyboardLayoutKind KeyboardLayoutKind::azerty()
{
    return {QStringLiteral("azerty"), QStringLiteral("AZERTY")};
}
KeyboardLayoutKind KeyboardLayoutKind::qwertz()
{
    return {QStringLiteral("qwertz"), QStringLiteral("QWERTZ")};
}

QString normalizedLocaleIdentifier(const QString &identifier)
{
    return identifier.toLower().replace(u'_', u'-');
}

const QHash<QString, QList<KeyboardLayoutKind>> &alternativeLayoutsByLocale()
{
    // Keys must be in normalised form: a caller holding "fr_CA" has to normalise it first, or the
    // lookup misses.
    static const QHash<QString, QList<KeyboardLayoutKind>> table = {
        {QStringLiteral("fr-ca"), {KeyboardLayoutKind::qwerty(), KeyboardLayoutKind::azerty()}},
        {QStringLiteral("fr-ch"), {KeyboardLayoutKind::qwertz(), KeyboardLayoutKind::azerty()}},
    };
    return table;
}

std::optional<QString> keyboardLocale(const QString &setting, const QStringList &supportedLocales,
                                      const std::function<std::optional<QString>()> &firstInputModePrimaryLanguage)
{
    QString wanted = setting;
    if (setting == QLatin1String("system")) {
        // An empty function counts as having no input language.
        const auto language = firstInputModePrimaryLanguage ? firstInputModePrimaryLanguage() : std::nullopt;
        if (!language)
            return std::nullopt;
        wanted = *language;
    }
    const QString normalized = normalizedLocaleIdentifier(wanted);
    const QString languagePart = normalized.section(u'-', 0, 0);
    // The whole list is searched for an exact match before the language part is tried. With "fr"
    // listed ahead of "fr-CA", a single pass would give "fr" for "fr-CA".
    for (const QString &locale : supportedLocales)
        if (normalizedLocaleIdentifier(locale) == normalized)
            return locale;
    for (const QString &locale : supportedLocales)
        if (normalizedLocaleIdentifier(locale).startsWith(languagePart))
            return locale;
    return std::nullopt;
}

} // namespace sonavra
