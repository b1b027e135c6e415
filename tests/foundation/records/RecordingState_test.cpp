/*
 * Pins the stored values, labels and error codes of the recording enums, which must stay stable
 * for saved data to be read back. Lookups from a raw value give an empty result for an unknown
 * one, while decoding from JSON throws. The joined strings check order as well as wording, so
 * reordering an enum's list fails here too.
 */
#include "foundation/records/RecordingState.h"

#include "foundation/records/RecordErrors.h"

#include <gtest/gtest.h>

using namespace sonavra;

TEST(RecordingState, RawValuesAndGroups)
{
    QStringList raws;
    for (RecordingState s : allRecordingStates()) {
        raws << rawValue(s);
        // The three predicates must split the states without gap or overlap: paused gives 0 + 1 +
        // 0. A new state left out of the groups would sum to 0.
        EXPECT_EQ(int(isIdle(s)) + int(isCapturing(s)) + int(isProcessing(s)), 1) << rawValue(s).toStdString();
        EXPECT_EQ(recordingStateFromJson(toJson(s)), s);
    }
    EXPECT_EQ(raws.join(' '), "initializing ready recording paused processing printing complete");
    EXPECT_TRUE(isIdle(RecordingState::complete));
    EXPECT_TRUE(isCapturing(RecordingState::paused));
    EXPECT_TRUE(isProcessing(RecordingState::printing));
    EXPECT_FALSE(recordingStateFromRaw("Recording"));
    EXPECT_THROW(recordingStateFromJson(QJsonValue("Recording")), DecodingError);
    EXPECT_THROW(recordingStateFromJson(QJsonValue(1)), DecodingError);
}

TEST(RecordingError, CodesMessagesAndPlatformError)
{
    // Code 6 is a gap between the known codes 5 and 7, so a range check would not be enough to
    // validate a code.
    for (qint64 code : {0, 6, 9, -1})
        EXPECT_FALSE(RecordingError::fromCode(code)) << code;
    EXPECT_EQ(RecordingError::fromCode(7), RecordingError(RecordingError::recordingFailed));
    const PlatformError e = RecordingError(RecordingError::cloudModelsDisabled).nsError();
    EXPECT_EQ(e, (PlatformError{"sonavra", 8, "Cloud models are disabled by your organization"}));
    EXPECT_EQ(RecordingError(RecordingError::llmProcessingFailed).errorDescription(), "AI processing error");
    try {
        throw RecordingError(RecordingError::noVoiceDetected);
    } catch (const Error &error) {
        EXPECT_STREQ(error.what(), "No voice detected");
        EXPECT_EQ(error.code(), 5);
        EXPECT_EQ(error.domain(), "sonavra");
    }
}

TEST(RecordingTimeout, RawValuesAndLabels)
{
    EXPECT_EQ(recordingTimeoutFromRaw(60.0), RecordingTimeout::oneMinute);
    // Raw values match exactly; 59.5 is not rounded to the minute.
    EXPECT_FALSE(recordingTimeoutFromRaw(59.5));
    EXPECT_EQ(recordingTimeoutFromRaw(-1), RecordingTimeout::noTimeout);
    QStringList labels;
    for (RecordingTimeout t : allRecordingTimeouts())
        labels << title(t);
    EXPECT_EQ(labels.join(','), "5 seconds,15 seconds,30 seconds,1 minute,2 minutes,3 minutes,5 minutes,"
                                "15 minutes,30 minutes,1 hour,Never");
}

TEST(RecordingPreservationPeriod, RawValuesAndLabels)
{
    EXPECT_EQ(recordingPreservationPeriodFromRaw(2592000), RecordingPreservationPeriod::oneMonth);
    // A month is 30 days, 30 * 86400 = 2592000, so 31 days match no period. The year below is 365
    // days.
    EXPECT_FALSE(recordingPreservationPeriodFromRaw(31 * 86400));
    EXPECT_EQ(recordingPreservationPeriodFromRaw(0), RecordingPreservationPeriod::forever_);
    QStringList labels;
    for (RecordingPreservationPeriod p : allRecordingPreservationPeriods())
        labels << title(p);
    EXPECT_EQ(labels.join(','), "Forever,1 day,1 week,2 weeks,1 month,6 months,1 year");
    EXPECT_EQ(rawValue(RecordingPreservationPeriod::oneYear), 31536000);
}
