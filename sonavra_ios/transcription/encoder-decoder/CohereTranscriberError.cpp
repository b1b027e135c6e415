/*
 * Builds the message for an error from its kind, setting the payload into a fixed sentence; the
 * payload is expected to be a bare name or reason, since the closing full stop is added here.
 */
#include "transcription/encoder-decoder/CohereTranscriberError.h"

namespace sonavra::cohere {

QString CohereTranscriberError::localizedDescription() const
{
    switch (m_kind) {
    case packageChecksumMissing:
        return QStringLiteral("checksums.json is missing a checksum for ") + m_payload + QStringLiteral(".");
    case promptTokenMissing:
        return QStringLiteral("The Cohere tokenizer is missing required prompt token ") + m_payload
               + QStringLiteral(".");
    case stageOutputMissing:
        return QStringLiteral("Core ML ") + m_payload + QStringLiteral(" returned no output.");
    case unsupportedLanguage:
        return QStringLiteral("The Cohere model does not support language ") + m_payload + QStringLiteral(".");
    case manifestMissing:
        // The one message that ignores the payload.
        return QStringLiteral("coreml_manifest.json is not on disk. Download the model first.");
    case modelInvalid:
        return QStringLiteral("The Cohere model files are not usable: ") + m_payload + QStringLiteral(".");
    }
    // Reached just for a value outside the enumerators.
    return {};
}

} // namespace sonavra::cohere
