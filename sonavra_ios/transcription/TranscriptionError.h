#pragma once

#include "foundation/Error.h"
#include "foundation/records/RecordingState.h"
#include "models/URLError.h" // isCancellation

#include <exception>

namespace sonavra {

// Why a transcriber failed.
class TranscriptionError : public Error
{
public:
    enum class Kind {
        httpStatus,
        invalidURL,
        unsupportedModel,
        invalidData,
        modelUnavailable,
        networkUnavailable,
        noRegionsAvailable,
        unknown,
        // A cloud model of a provider no transcriber speaks to.
        unsupportedProvider,
    };
    using enum Kind;

    TranscriptionError(Kind kind) : m_kind(kind) {}
    static TranscriptionError http(int status);
    // The model file is there but cannot be used (cut short, not a model): not "not found".
    // `detail` names the file and what is wrong with it; it becomes the RecordingError's cause.
    static TranscriptionError damagedModel(QString detail);

    const QString &detail() const { return m_detail; }

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_status; } // only for httpStatus

    QString domain() const override { return QStringLiteral("TranscriptionError"); }
    qint64 code() const override { return qint64(m_kind); }
    QString localizedDescription() const override;

    bool operator==(const TranscriptionError &other) const
    {
        return m_kind == other.m_kind && (m_kind != httpStatus || m_status == other.m_status);
    }

    // Any failure as a TranscriptionError: one stays itself, a transport failure that means
    // "no network" (no connection, lost connection, time-out) becomes networkUnavailable,
    // everything else unknown. Cancellation is the caller's to test for first.
    static TranscriptionError from(std::exception_ptr error);

    // The error a soft failure stores in a transcript.
    RecordingError recordingError() const;

private:
    Kind m_kind;
    int m_status = 0;
    bool m_damagedModel = false;
    QString m_detail;
};

// A failure's message for a log line: the app's own description where it has one.
QString describeError(std::exception_ptr error);

} // namespace sonavra
