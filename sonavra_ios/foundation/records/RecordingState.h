#pragma once

#include "foundation/Error.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace sonavra {

// The recorder's lifecycle state; shared with the keyboard program as its raw string.
enum class RecordingState { initializing, ready, recording, paused, processing, printing, complete };

QString rawValue(RecordingState state);
std::optional<RecordingState> recordingStateFromRaw(const QString &raw); // exact
QList<RecordingState> allRecordingStates();
bool isIdle(RecordingState state);       // ready, complete
bool isCapturing(RecordingState state);  // initializing, recording, paused
bool isProcessing(RecordingState state); // processing, printing
inline QJsonValue toJson(RecordingState state)
{
    return rawValue(state);
}
// Throws DecodingError for anything but one of the seven raw strings.
RecordingState recordingStateFromJson(const QJsonValue &json);

// An error as other programs see it: a domain, a code and a message.
struct PlatformError
{
    QString domain;
    qint64 code = 0;
    QString localizedDescription;

    bool operator==(const PlatformError &) const = default;
};

// The failures a take can end with: the case is the code, the message is for the user.
class RecordingError : public Error
{
public:
    // Code 6 belongs to no case.
    enum class Code {
        modelNotFound = 1,
        networkUnavailable = 2,
        transcriptionFailed = 3,
        llmProcessingFailed = 4,
        noVoiceDetected = 5,
        recordingFailed = 7,
        cloudModelsDisabled = 8,
    };
    using enum Code;

    RecordingError(Code code) : m_code(code) {}
    // With what lay behind it ("no input device could be opened", a missing file's path): the
    // command line and the log say it after the case's message; screens show the case.
    RecordingError(Code code, QString cause) : m_code(code), m_cause(std::move(cause)) {}
    // And the system's own words for it ("No space left on device"), which screens can show
    // where the cause names paths.
    RecordingError(Code code, QString cause, QString systemReason)
        : m_code(code), m_cause(std::move(cause)), m_systemReason(std::move(systemReason))
    {}
    // None for a code outside 1-5, 7, 8.
    static std::optional<RecordingError> fromCode(qint64 code);
    static QList<Code> allCases();

    Code kind() const { return m_code; }
    QString domain() const override { return QStringLiteral("sonavra"); }
    qint64 code() const override { return qint64(m_code); }
    // The case's message, then the cause where there is one.
    QString localizedDescription() const override;
    const QString &cause() const { return m_cause; }
    // Why, in words a screen can show: the system's reason where one is known, else the cause;
    // empty when neither is.
    const QString &reason() const { return m_systemReason.isEmpty() ? m_cause : m_systemReason; }
    // The message of the case, localized (the English text is the key and the fallback).
    QString errorDescription() const;
    // Domain "sonavra", the code, and the message as the localized description.
    PlatformError nsError() const;

    // The case decides: a cause only explains it.
    bool operator==(const RecordingError &other) const { return m_code == other.m_code; }

private:
    Code m_code;
    QString m_cause;
    QString m_systemReason;
};

// How long an idle microphone session stays open; raw values are seconds, -1 for never.
enum class RecordingTimeout {
    fiveSeconds,
    fifteenSeconds,
    thirtySeconds,
    oneMinute,
    twoMinutes,
    threeMinutes,
    fiveMinutes,
    fifteenMinutes,
    thirtyMinutes,
    oneHour,
    noTimeout,
};

double rawValue(RecordingTimeout timeout);                               // s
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
size_t qHash(const RecordingError &error, size_t seed = 0) noexcept;
size_t qHash(RecordingTimeout timeout, size_t seed = 0) noexcept;
size_t qHash(RecordingPreservationPeriod period, size_t seed = 0) noexcept;

} // namespace sonavra
