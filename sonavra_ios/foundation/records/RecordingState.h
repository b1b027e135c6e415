#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace sonavra {

// The recorder's lifecycle state; shared with the keyboard program as its raw string.
enum class RecordingState { initializing, ready, recording, paused, processing, printing, complete };

QString rawValue(RecordingState state);
std::optional<RecordingState> recordingStateFromRaw(const QString &raw); // exact
QList<RecordingState> allRecordingStates();
bool isIdle(RecordingState state);       // ready, complete
bool isCapturing(RecordingState state);  // initializing, recording, paused
bool isProcessing(RecordingState state); // processing, printing
inline QJsonValue toJson(RecordingState state) { return rawValue(state); }
// Throws DecodingError for anything but one of the seven raw strings.
RecordingState recordingStateFromJson(const QJsonValue &json);

// The failures a take can end with. Code 6 belongs to no case.
enum class RecordingError {
    modelNotFound = 1,
    networkUnavailable = 2,
    transcriptionFailed = 3,
    llmProcessingFailed = 4,
    noVoiceDetected = 5,
    recordingFailed = 7,
    cloudModelsDisabled = 8,
};

std::optional<RecordingError> recordingErrorFromCode(qint64 code);
inline int code(RecordingError error) { return int(error); }
QString errorDescription(RecordingError error); // localized message

// An error as other programs see it: a domain, a code and a message.
struct PlatformError
{
    QString domain;
    qint64 code = 0;
    QString localizedDescription;

    bool operator==(const PlatformError &) const = default;
};

// Domain "sonavra", the case's code and its message.
PlatformError nsError(RecordingError error);

class RecordingException : public std::runtime_error
{
public:
    explicit RecordingException(RecordingError error);
    RecordingError error() const { return m_error; }

private:
    RecordingError m_error;
};

// How long an idle microphone session stays open; raw values are seconds, -1 for never.
enum class RecordingTimeout {
    fiveSeconds, fifteenSeconds, thirtySeconds, oneMinute, twoMinutes, threeMinutes,
    fiveMinutes, fifteenMinutes, thirtyMinutes, oneHour, noTimeout,
};

double rawValue(RecordingTimeout timeout); // s
std::optional<RecordingTimeout> recordingTimeoutFromRaw(double seconds); // exact match only
QList<RecordingTimeout> allRecordingTimeouts();
QString title(RecordingTimeout timeout);
// App-group defaults key; absent or 0 means one minute.
inline constexpr const char *recordingTimeoutDefaultsKey = "recordingTimeoutInterval";

// How long recordings are kept; raw values are fixed numbers of seconds, 0 for forever.
// (`forever_`: Qt defines `forever` as a macro.)
enum class RecordingPreservationPeriod { forever_, oneDay, oneWeek, twoWeeks, oneMonth, sixMonths, oneYear };

qint64 rawValue(RecordingPreservationPeriod period); // s
std::optional<RecordingPreservationPeriod> recordingPreservationPeriodFromRaw(qint64 seconds);
QList<RecordingPreservationPeriod> allRecordingPreservationPeriods();
QString title(RecordingPreservationPeriod period);
// Standard defaults key; absent or 0 means forever.
inline constexpr const char *recordingPreservationPeriodDefaultsKey = "recordingPreservationPeriod";

size_t qHash(RecordingState state, size_t seed = 0) noexcept;
size_t qHash(RecordingError error, size_t seed = 0) noexcept;
size_t qHash(RecordingTimeout timeout, size_t seed = 0) noexcept;
size_t qHash(RecordingPreservationPeriod period, size_t seed = 0) noexcept;

} // namespace sonavra
