/*
 * Turns failures of several kinds into one vocabulary. from() sorts a caught exception into a
 * TranscriptionError, and recordingError() then maps that to the RecordingError a transcript
 * stores; describeError() works on the raw exception instead and yields text for logs. A damaged
 * model shares its kind with a model that is not loaded and differs only by a private flag, which
 * recordingError() tests before it looks at the kind.
 */
#include "transcription/TranscriptionError.h"

#include "foundation/Cancellation.h"
#include "foundation/Net.h"
#include "models/URLError.h"

#include <QCoreApplication>

namespace sonavra {

TranscriptionError TranscriptionError::http(int status)
{
    TranscriptionError error(httpStatus);
    error.m_status = status;
    return error;
}

TranscriptionError TranscriptionError::damagedModel(QString detail)
{
    TranscriptionError error(modelUnavailable);
    // The kind stays modelUnavailable, so localizedDescription() and operator== treat this like a
    // model that is not loaded; only recordingError() and detail() show the difference.
    error.m_damagedModel = true;
    error.m_detail = std::move(detail);
    return error;
}

QString TranscriptionError::localizedDescription() const
{
    auto tr = [](const char *text) { return QCoreApplication::translate("TranscriptionError", text); };
    switch (m_kind) {
    case httpStatus:
        return tr("HTTP %1.").arg(m_status);
    case invalidURL:
        return tr("Invalid URL.");
    case unsupportedModel:
        return tr("Unsupported transcription model.");
    case invalidData:
        return tr("Invalid transcription data.");
    case modelUnavailable:
        return tr("Model not loaded.");
    case networkUnavailable:
        return tr("Network unavailable.");
    case noRegionsAvailable:
        return tr("No transcription regions available.");
    case unknown:
        return tr("Unknown transcription error.");
    case unsupportedProvider:
        return tr("Unsupported transcription provider.");
    }
    return tr("Unknown transcription error.");
}

// Rethrows the failure so that the catch clauses can sort it by type. `error` must hold an
// exception: rethrowing a null pointer is undefined behaviour.
TranscriptionError TranscriptionError::from(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TranscriptionError &e) {
        return e;
    } catch (const Net::NetError &e) {
        using K = Net::NetError::Kind;
        switch (e.kind()) {
        case K::timedOut:
        case K::cannotConnect:
        case K::connectionLost:
            return networkUnavailable;
        default:
            return unknown;
        }
    } catch (const URLError &e) {
        using C = URLError::Code;
        switch (e.kind()) {
        case C::timedOut:
        case C::cannotConnect:
        case C::networkConnectionLost:
            return networkUnavailable;
        default:
            return unknown;
        }
    } catch (...) {
        return unknown;
    }
}

QString describeError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.localizedDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

RecordingError TranscriptionError::recordingError() const
{
    // Has to come before the switch, where the modelUnavailable kind would turn a damaged file
    // into modelNotFound and drop the detail.
    if (m_damagedModel)
        return RecordingError(RecordingError::transcriptionFailed, m_detail);
    switch (m_kind) {
    case modelUnavailable:
        return RecordingError::modelNotFound;
    case networkUnavailable:
        return RecordingError::networkUnavailable;
    // These kinds carry no cause from here; TranscriptionPipeline::failedTranscript() fills it
    // with the localized description.
    default:
        return RecordingError::transcriptionFailed;
    }
}

} // namespace sonavra
