/*
 * Builds the vocabulary hint from a language's lead-in sentence and shortens regional codes to
 * their base language.
 */
#include "foundation/records/Language.h"

#include <QHashFunctions>

namespace sonavra {

size_t qHash(const Language &language, size_t seed) noexcept
{
    return qHashMulti(seed, language.id, language.name, language.vocabularyString);
}

QString Language::vocabularyPrompt(const QString &code, const QStringList &words, bool forceEnglish)
{
    // Forcing English changes only the lead-in; the words are joined as given.
    const QString leadIn = forceEnglish ? lookup(QStringLiteral("en")).vocabularyString : lookup(code).vocabularyString;
    if (words.isEmpty())
        return leadIn;
    return leadIn + QLatin1Char(' ') + words.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString Language::normalizedCode(const QString &code)
{
    if (code == QLatin1String("zh-TW") || code == QLatin1String("zh-HK"))
        return QStringLiteral("zh");
    const QStringList parts = code.split(u'-', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return code;
    // "yue" has three letters, so the two-letter rule below, which turns "es-419" into "es", would
    // miss it.
    if (parts.first() == QLatin1String("yue"))
        return QStringLiteral("yue");
    if (parts.first().size() == 2)
        return parts.first();
    return code;
}

} // namespace sonavra
