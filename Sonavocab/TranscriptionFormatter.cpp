#include "Sonavocab/TranscriptionFormatter.h"

#include "Sonatransform/Sonatransform.h"
#include "foundation/TextUtilities.h"

namespace sonavocab {

QString TranscriptionFormatter::format(const QString& text, const QString& language)
{
    const QString cleaned = sonavra::cleanTranscriptAnnotations(text);
    if (cleaned.isEmpty())
        return cleaned;
    const QString code = language == QLatin1String("en-UK") ? QStringLiteral("en-GB") : language;
    if (code != QLatin1String("en-GB"))
        return cleaned;
    return sonatransform::Sonatransform::shared().run(
        cleaned, sonatransform::TransformerSet{sonatransform::Transformer::britishSpelling}, QStringLiteral("en"),
        false);
}

} // namespace sonavocab
