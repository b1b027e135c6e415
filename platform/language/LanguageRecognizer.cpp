/*
 * Guesses a text's dominant language in two stages. dominantLanguage() asks CLD2 first and accepts
 * a known language only when its share of the text is above zero; normalised() then maps the code.
 * Otherwise languageOfScript() counts code points per Unicode script with ICU and answers only for
 * scripts that its switch ties to one language. Latin text that CLD2 cannot score therefore gives
 * nothing.
 */
#include "platform/language/LanguageRecognizer.h"

#include <QByteArray>
#include <QHash>

#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/internal/lang_script.h>

#include <unicode/uscript.h>

namespace sonavra::language {

namespace {

// The language that a script alone tells (Debian's CLD2 build scores no CJK text).
std::optional<QString> languageOfScript(const QString& text)
{
    QHash<int, int> counts;
    int letters = 0;
    for (char32_t c : text.toUcs4()) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(c), &status);
        // Digits, blanks, punctuation and combining marks belong to no single script, so they must
        // not outvote the letters.
        if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED)
            continue;
        ++counts[script];
        ++letters;
    }
    if (letters == 0)
        return std::nullopt;
    const int kana = counts.value(USCRIPT_HIRAGANA) + counts.value(USCRIPT_KATAKANA);
    // One kana is enough, whatever the Han count: Japanese mixes both, so 10 Han characters and 1
    // Hiragana give "ja", not "zh-Hans".
    if (kana > 0)
        return QStringLiteral("ja");
    int best = -1, bestCount = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > bestCount)
            best = it.key(), bestCount = it.value();
    switch (best) {
    case USCRIPT_HAN:
        return QStringLiteral("zh-Hans");
    case USCRIPT_HANGUL:
        return QStringLiteral("ko");
    case USCRIPT_THAI:
        return QStringLiteral("th");
    case USCRIPT_HEBREW:
        return QStringLiteral("he");
    case USCRIPT_GREEK:
        return QStringLiteral("el");
    case USCRIPT_DEVANAGARI:
        return QStringLiteral("hi");
    case USCRIPT_ARABIC:
        return QStringLiteral("ar");
    // Scripts shared by many languages, such as Latin and Cyrillic, end here.
    default:
        return std::nullopt;
    }
}

QString normalised(QString code)
{
    // CLD2 keeps a few legacy codes; the rest of the system speaks the current ones.
    if (code == QLatin1String("zh"))
        return QStringLiteral("zh-Hans");
    if (code == QLatin1String("no"))
        return QStringLiteral("nb");
    if (code == QLatin1String("iw"))
        return QStringLiteral("he");
    if (code == QLatin1String("in"))
        return QStringLiteral("id");
    // Codes without a legacy form, such as "de", pass through unchanged.
    return code;
}

} // namespace

std::optional<QString> dominantLanguage(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language top[3];
    int percent[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    const CLD2::Language lang = CLD2::DetectLanguageSummary(utf8.constData(), int(utf8.size()), /*is_plain_text=*/true,
                                                            top, percent, &textBytes, &reliable);
    // Without any scored text CLD2 still answers English; that is no finding.
    if (lang != CLD2::UNKNOWN_LANGUAGE && lang != CLD2::TG_UNKNOWN_LANGUAGE && percent[0] > 0) {
        const QString code = normalised(QString::fromLatin1(CLD2::LanguageCode(lang)));
        // "un" is CLD2's code for an unknown language, so it falls through to the script count
        // too.
        if (!code.isEmpty() && code != QLatin1String("un"))
            return code;
    }
    return languageOfScript(text);
}

} // namespace sonavra::language
