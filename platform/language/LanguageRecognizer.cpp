#include "platform/language/LanguageRecognizer.h"

#include <QByteArray>

#include <cld2/public/compact_lang_det.h>
#include <cld2/internal/lang_script.h>

namespace sonavra::language {

std::optional<QString> dominantLanguage(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bool reliable = false;
    const CLD2::Language lang
        = CLD2::DetectLanguage(utf8.constData(), utf8.size(), /*is_plain_text=*/true, &reliable);
    if (lang == CLD2::UNKNOWN_LANGUAGE || lang == CLD2::TG_UNKNOWN_LANGUAGE)
        return std::nullopt;
    QString code = QString::fromLatin1(CLD2::LanguageCode(lang));
    // CLD2 keeps a few legacy codes; the rest of the system speaks the current ones.
    if (code == QLatin1String("zh"))
        code = QStringLiteral("zh-Hans");
    else if (code == QLatin1String("no"))
        code = QStringLiteral("nb");
    else if (code == QLatin1String("iw"))
        code = QStringLiteral("he");
    else if (code == QLatin1String("in"))
        code = QStringLiteral("id");
    if (code.isEmpty() || code == QLatin1String("un"))
        return std::nullopt;
    return code;
}

} // namespace sonavra::language
