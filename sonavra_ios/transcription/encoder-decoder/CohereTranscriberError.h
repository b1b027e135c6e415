#pragma once

#include "foundation/Error.h"

#include <QString>

namespace sonavra::cohere {

// Why the encoder-decoder model could not be loaded or run.
class CohereTranscriberError : public Error
{
public:
    enum class Kind {
        packageChecksumMissing, // payload: package name
        promptTokenMissing,     // payload: piece
        stageOutputMissing,     // payload: stage description
        unsupportedLanguage,    // payload: the language
        manifestMissing,
        // The downloaded folder cannot be used as it is: an unsafe package name or checksum,
        // a package whose digest differs from checksums.json, or a stage whose features do not
        // match the manifest. Payload: what is wrong.
        modelInvalid,
    };
    using enum Kind;

    CohereTranscriberError(Kind kind, QString payload = {}) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind kind() const { return m_kind; }
    const QString &payload() const { return m_payload; }

    QString domain() const override { return QStringLiteral("CohereTranscriberError"); }
    qint64 code() const override { return qint64(m_kind); }
    QString localizedDescription() const override;

private:
    Kind m_kind;
    QString m_payload;
};

} // namespace sonavra::cohere
