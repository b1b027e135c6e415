/*
 * Checks how failures of different origin become a TranscriptionError, and how that in turn
 * becomes a RecordingError and a message. Errors travel as exception pointers, as they would after
 * being caught, and ptr and net build them for the tables. Cancellation is tested on its own,
 * because the conversion has no separate result for it.
 */
#include "foundation/Net.h"
#include "foundation/Cancellation.h"
#include "models/URLError.h"
#include "transcription/TranscriptionError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sonavra;

namespace {
// Stores the error under its exact type E, which the code under test must recognise again when it
// rethrows.
template <typename E>
std::exception_ptr ptr(E error)
{
    return std::make_exception_ptr(std::move(error));
}
Net::NetError net(Net::NetError::Kind kind)
{
    return Net::NetError(kind, QNetworkReply::UnknownNetworkError, QStringLiteral("test"));
}
} // namespace

TEST(TranscriptionError, FromKeepsItselfAndMapsTransportFailuresByMeaning)
{
    using K = Net::NetError::Kind;
    struct Case
    {
        std::exception_ptr error;
        TranscriptionError expected;
    };
    // A TranscriptionError passes through with its status intact. Timeouts and connection failures
    // become networkUnavailable from either error family, and the rest becomes unknown. A
    // cancelled request also ends as unknown, so a caller who must tell it apart has to ask
    // isCancellation before converting.
    const Case cases[] = {
        {ptr(TranscriptionError::http(429)), TranscriptionError::http(429)},
        {ptr(TranscriptionError(TranscriptionError::noRegionsAvailable)), TranscriptionError::noRegionsAvailable},
        {ptr(net(K::timedOut)), TranscriptionError::networkUnavailable},
        {ptr(net(K::connectionLost)), TranscriptionError::networkUnavailable},
        {ptr(net(K::cannotConnect)), TranscriptionError::networkUnavailable},
        {ptr(net(K::cancelled)), TranscriptionError::unknown},
        {ptr(net(K::other)), TranscriptionError::unknown},
        {ptr(URLError(URLError::Code::networkConnectionLost)), TranscriptionError::networkUnavailable},
        {ptr(URLError(URLError::Code::badServerResponse)), TranscriptionError::unknown},
        {ptr(std::runtime_error("decoding")), TranscriptionError::unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TranscriptionError::from(c.error), c.expected) << c.expected.localizedDescription().toStdString();
}

// Only two kinds have a recording error of their own. The loop covers others, which share
// transcriptionFailed, so an HTTP 500 is not reported as a network problem.
TEST(TranscriptionError, MapsToTheRecordingErrorOfASoftFailure)
{
    EXPECT_EQ(TranscriptionError(TranscriptionError::modelUnavailable).recordingError(), RecordingError::modelNotFound);
    EXPECT_EQ(TranscriptionError(TranscriptionError::networkUnavailable).recordingError(),
              RecordingError::networkUnavailable);
    for (TranscriptionError e :
         {TranscriptionError::http(500), TranscriptionError(TranscriptionError::invalidURL),
          TranscriptionError(TranscriptionError::unsupportedModel), TranscriptionError(TranscriptionError::invalidData),
          TranscriptionError(TranscriptionError::noRegionsAvailable), TranscriptionError(TranscriptionError::unknown),
          TranscriptionError(TranscriptionError::unsupportedProvider)})
        EXPECT_EQ(e.recordingError(), RecordingError::transcriptionFailed);
}

TEST(TranscriptionError, EqualityAndMessages)
{
    // The status is part of the comparison: two HTTP errors are equal only when their codes match.
    EXPECT_NE(TranscriptionError::http(500), TranscriptionError::http(502));
    EXPECT_EQ(TranscriptionError(TranscriptionError::unknown), TranscriptionError(TranscriptionError::unknown));
    EXPECT_EQ(TranscriptionError::http(503).localizedDescription(), QStringLiteral("HTTP 503."));
    EXPECT_EQ(TranscriptionError(TranscriptionError::modelUnavailable).localizedDescription(),
              QStringLiteral("Model not loaded."));
}

// Three unrelated types can carry a cancellation: the app's own CancelledError, the network
// layer's error and URLError.
TEST(TranscriptionError, CancellationIsRecognisedInEveryForm)
{
    EXPECT_TRUE(isCancellation(ptr(CancelledError())));
    EXPECT_TRUE(isCancellation(ptr(net(Net::NetError::Kind::cancelled))));
    EXPECT_TRUE(isCancellation(ptr(URLError(URLError::Code::cancelled))));
    EXPECT_FALSE(isCancellation(ptr(TranscriptionError(TranscriptionError::unknown))));
    // A null pointer means that there was no error, and it must be answered with false and not
    // rethrown.
    EXPECT_FALSE(isCancellation(nullptr));
}
