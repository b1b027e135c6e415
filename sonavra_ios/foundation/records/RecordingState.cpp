/*
 * Maps the recorder's states, errors, timeouts and preservation periods to raw values and back,
 * and gives the user-facing texts for all but the states. The tables are indexed by the enum's
 * integer value, so their rows must keep the order of the declarations in the header. Lookups from
 * a raw value walk the matching list of cases and return nullopt when nothing fits. The hashes
 * build on the same raw values or codes.
 */
#include "foundation/records/RecordingState.h"

#include "foundation/records/Json.h"

#include <QCoreApplication>
#include <QHashFunctions>

namespace sonavra {

namespace {

// RecordingState::paused has the integer value 3 and so picks "paused". These strings are
// exchanged with another program, so changing one breaks that exchange.
const char *const stateRaw[] = {"initializing", "ready", "recording", "paused", "processing", "printing", "complete"};

struct TimeoutInfo
{
    double seconds;
    const char *label;
};

// The labels are the source texts for translation. The -1 of the last row is a marker, so code
// that uses the seconds as a duration has to test for it first.
const TimeoutInfo timeouts[] = {
    {5, "5 seconds"},     {15, "15 seconds"}, {30, "30 seconds"}, {60, "1 minute"},
    {120, "2 minutes"},   {180, "3 minutes"}, {300, "5 minutes"}, {900, "15 minutes"},
    {1800, "30 minutes"}, {3600, "1 hour"},   {-1, "Never"},
};

struct PeriodInfo
{
    qint64 seconds;
    const char *label;
};

// Months count as 30 days and the year as 365: 30 * 86400 is 2592000, 180 * 86400 is 15552000 and
// 365 * 86400 is 31536000.
const PeriodInfo periods[] = {
    {0, "Forever"},       {86400, "1 day"},       {604800, "1 week"},   {1209600, "2 weeks"},
    {2592000, "1 month"}, {15552000, "6 months"}, {31536000, "1 year"},
};

} // namespace

QString rawValue(RecordingState state)
{
    return QString::fromLatin1(stateRaw[int(state)]);
}

std::optional<RecordingState> recordingStateFromRaw(const QString &raw)
{
    for (RecordingState state : allRecordingStates())
        if (raw == rawValue(state))
            return state;
    return std::nullopt;
}

QList<RecordingState> allRecordingStates()
{
    return {RecordingState::initializing, RecordingState::ready,    RecordingState::recording, RecordingState::paused,
            RecordingState::processing,   RecordingState::printing, RecordingState::complete};
}

bool isIdle(RecordingState state)
{
    return state == RecordingState::ready || state == RecordingState::complete;
}

bool isCapturing(RecordingState state)
{
    return state == RecordingState::initializing || state == RecordingState::recording
           || state == RecordingState::paused;
}

bool isProcessing(RecordingState state)
{
    return state == RecordingState::processing || state == RecordingState::printing;
}

RecordingState recordingStateFromJson(const QJsonValue &value)
{
    const QString raw = json::toString(value, {});
    const auto state = recordingStateFromRaw(raw);
    // A state is a bare string without a key, so the error has an empty path and its text is the
    // detail alone. A caller that knows the key has to add it.
    if (!state)
        throw DecodingError(DecodingErrorKind::invalidValue, {},
                            QStringLiteral("\"%1\" is not a recording state").arg(raw));
    return *state;
}

// Compares against the known cases instead of casting the number. A cast of 6 would produce an
// error that has no message, whereas here 6 gives nullopt.
std::optional<RecordingError> RecordingError::fromCode(qint64 code)
{
    for (Code c : allCases())
        if (qint64(c) == code)
            return RecordingError(c);
    return std::nullopt;
}

// Kept by hand: a new case has to be added here as well, or fromCode will not find it.
QList<RecordingError::Code> RecordingError::allCases()
{
    return {modelNotFound,   networkUnavailable, transcriptionFailed, llmProcessingFailed,
            noVoiceDetected, recordingFailed,    cloudModelsDisabled};
}

QString RecordingError::errorDescription() const
{
    // The switch has no default, so the compiler can warn when a new case lacks a message.
    const char *message = "";
    switch (m_code) {
    case modelNotFound:
        message = "Model not found";
        break;
    case networkUnavailable:
        message = "No internet connection";
        break;
    case transcriptionFailed:
        message = "Transcription failed";
        break;
    case llmProcessingFailed:
        message = "AI processing error";
        break;
    case noVoiceDetected:
        message = "No voice detected";
        break;
    case recordingFailed:
        message = "Recording failed";
        break;
    case cloudModelsDisabled:
        message = "Cloud models are disabled by your organization";
        break;
    }
    return QCoreApplication::translate("RecordingError", message);
}

QString RecordingError::localizedDescription() const
{
    return m_cause.isEmpty() ? errorDescription() : errorDescription() + QStringLiteral(": ") + m_cause;
}

// Leaves the cause out, unlike localizedDescription(), so a path named in the cause does not
// travel with it.
PlatformError RecordingError::nsError() const
{
    return {domain(), code(), errorDescription()};
}

double rawValue(RecordingTimeout timeout)
{
    return timeouts[int(timeout)].seconds;
}

std::optional<RecordingTimeout> recordingTimeoutFromRaw(double seconds)
{
    // Comparing doubles exactly works because the table holds small whole numbers. 60 gives
    // oneMinute; 59.9 and 0 give nullopt, so reading a stored 0 as one minute is up to the caller.
    for (RecordingTimeout t : allRecordingTimeouts())
        if (rawValue(t) == seconds)
            return t;
    return std::nullopt;
}

QList<RecordingTimeout> allRecordingTimeouts()
{
    QList<RecordingTimeout> out;
    // The bound is the last enumerator, so one added after noTimeout would be left out until this
    // changes.
    for (int i = 0; i <= int(RecordingTimeout::noTimeout); ++i)
        out.append(RecordingTimeout(i));
    return out;
}

QString title(RecordingTimeout timeout)
{
    return QCoreApplication::translate("RecordingTimeout", timeouts[int(timeout)].label);
}

qint64 rawValue(RecordingPreservationPeriod period)
{
    return periods[int(period)].seconds;
}

std::optional<RecordingPreservationPeriod> recordingPreservationPeriodFromRaw(qint64 seconds)
{
    // Here 0 is a real row and gives forever_, unlike the timeouts, where it matches nothing.
    for (RecordingPreservationPeriod p : allRecordingPreservationPeriods())
        if (rawValue(p) == seconds)
            return p;
    return std::nullopt;
}

QList<RecordingPreservationPeriod> allRecordingPreservationPeriods()
{
    QList<RecordingPreservationPeriod> out;
    for (int i = 0; i <= int(RecordingPreservationPeriod::oneYear); ++i)
        out.append(RecordingPreservationPeriod(i));
    return out;
}

QString title(RecordingPreservationPeriod period)
{
    return QCoreApplication::translate("RecordingPreservationPeriod", periods[int(period)].label);
}

size_t qHash(RecordingState state, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(state));
}
size_t qHash(const RecordingError &error, size_t seed) noexcept
{
    // Only the code is hashed, because operator== ignores the cause and the system reason.
    return qHashMulti(seed, error.code());
}
size_t qHash(RecordingTimeout timeout, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(timeout));
}
size_t qHash(RecordingPreservationPeriod period, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(period));
}

} // namespace sonavra
