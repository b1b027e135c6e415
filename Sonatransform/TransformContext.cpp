/*
 * Keeps the language of one run, recognising it from the input text on first request unless the
 * pipeline has set it before.
 */
#include "Sonatransform/TransformContext.h"

#include "platform/language/LanguageRecognizer.h"

namespace sonatransform {

TransformContext::TransformContext(sonavra::language::Tagger& t, QString input) : tagger(t), text(std::move(input)) {}

std::optional<QString> TransformContext::language()
{
    // A separate flag is needed because "no language found" is also a result and must not start
    // the recognition again.
    if (!resolved_) {
        language_ = sonavra::language::dominantLanguage(text);
        resolved_ = true;
    }
    return language_;
}

void TransformContext::setLanguage(std::optional<QString> language)
{
    language_ = std::move(language);
    resolved_ = true;
}

QString TransformContext::languageCode(const QString& fallback)
{
    return language().value_or(fallback);
}

} // namespace sonatransform
