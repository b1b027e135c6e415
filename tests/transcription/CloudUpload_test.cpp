/*
 * Checks the two halves of a cloud upload: withRetry, which repeats a failing request, and
 * encodeAudio, which packs the samples as WAV or Ogg Opus. FlakyBody plays the request and counts
 * its attempts, while a ManualClock records the waits so that no test has to sit through them. The
 * encoded bytes are checked at fixed header offsets for WAV and by the opusinfo tool for Opus.
 */
#include "support/transcription/Fakes.h"

#include "foundation/Net.h"
#include "foundation/Cancellation.h"
#include "transcription/CloudUpload.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

// A body that fails with the given errors in turn, then returns 42.
struct FlakyBody
{
    // One entry is used up per attempt, in order; an empty list makes the first attempt succeed.
    QList<std::exception_ptr> failures;
    int calls = 0;

    QCoro::Task<int> operator()()
    {
        // Counted before the throw, so calls includes the attempts that failed.
        const int call = calls++;
        if (call < failures.size())
            std::rethrow_exception(failures[call]);
        co_return 42;
    }
};

std::exception_ptr status(int code)
{
    return std::make_exception_ptr(TranscriptionError::http(code));
}

} // namespace

// Two failures mean three attempts with two waits between them, and the wait doubles from 2 s to 4
// s.
TEST(WithRetry, RetriesServerErrorsWithGrowingWaitsAndLogsNothingOnSuccess)
{
    ManualClock timing;
    FlakyBody body{{status(503), status(503)}};
    LogCapture log;
    EXPECT_EQ(await(withRetry(
                  QStringLiteral("Upload"), [&] { return body(); }, {}, timing)),
              42);
    EXPECT_EQ(body.calls, 3);
    EXPECT_EQ(timing.slept, (QList<std::chrono::milliseconds>{2s, 4s}));
    EXPECT_EQ(log.count(QStringLiteral("failed after")), 0);

    // 429 lies in the client error range but is retried all the same, unlike the 4xx codes in the
    // next test.
    FlakyBody limited{{status(429)}};
    EXPECT_EQ(await(withRetry(
                  QStringLiteral("Upload"), [&] { return limited(); }, {}, timing)),
              42);
}

TEST(WithRetry, OtherFailuresAreThrownAtOnceAsTranscriptionErrors)
{
    struct Case
    {
        std::exception_ptr failure;
        TranscriptionError expected;
    };
    // 499 is the upper edge of the client errors. The last two rows show that a lost connection
    // and a plain exception are also not retried, and come out converted to a TranscriptionError.
    const Case cases[] = {
        {status(400), TranscriptionError::http(400)},
        {status(401), TranscriptionError::http(401)},
        {status(403), TranscriptionError::http(403)},
        {status(404), TranscriptionError::http(404)},
        {status(499), TranscriptionError::http(499)},
        {std::make_exception_ptr(Net::NetError(Net::NetError::Kind::connectionLost,
                                               QNetworkReply::RemoteHostClosedError, QStringLiteral("lost"))),
         TranscriptionError::networkUnavailable},
        {std::make_exception_ptr(std::runtime_error("not JSON")), TranscriptionError::unknown},
    };
    for (const Case &c : cases) {
        ManualClock timing;
        FlakyBody body{{c.failure}};
        try {
            await(withRetry(
                QStringLiteral("Upload"), [&] { return body(); }, {}, timing));
            FAIL() << "expected a failure";
        } catch (const TranscriptionError &error) {
            EXPECT_EQ(error, c.expected);
        }
        EXPECT_EQ(body.calls, 1);
        // No recorded wait means that the error left before any backoff began.
        EXPECT_TRUE(timing.slept.isEmpty());
    }
}

// The third failure uses up the attempts, so its status reaches the caller, and the log gets one
// line for the whole call and not one per attempt.
TEST(WithRetry, GivesUpAfterThreeAttemptsWithOneLogLine)
{
    ManualClock timing;
    FlakyBody body{{status(500), status(500), status(500)}};
    LogCapture log;
    try {
        await(withRetry(
            QStringLiteral("Cerebrium"), [&] { return body(); }, {}, timing));
        FAIL() << "expected httpStatus(500)";
    } catch (const TranscriptionError &error) {
        EXPECT_EQ(error, TranscriptionError::http(500));
    }
    EXPECT_EQ(body.calls, 3);
    EXPECT_EQ(log.count(QStringLiteral("Cerebrium failed after 3 attempts")), 1);
}

TEST(WithRetry, CancellationEndsItAtOnce)
{
    ManualClock timing;
    // Held sleeps do not complete by themselves, so the wait after the 503 can be ended only by
    // the token.
    timing.sleeps = ManualClock::Sleeps::held;
    CancelToken cancel;
    FlakyBody body{{status(503)}};
    // The task is started before the cancel, so the body has already run once and the retry is
    // waiting. The lambda refers to body, which must therefore outlive the task.
    auto task = withRetry(
        QStringLiteral("Upload"), [&] { return body(); }, cancel, timing);
    cancel.cancel();
    EXPECT_THROW(await(std::move(task)), CancelledError);
    EXPECT_EQ(body.calls, 1);

    // A request cancelled in the transport must surface as CancelledError, not as a
    // TranscriptionError and not as a reason to try again.
    FlakyBody cancelledBody{{std::make_exception_ptr(
        Net::NetError(Net::NetError::Kind::cancelled, QNetworkReply::OperationCanceledError, QStringLiteral("x")))}};
    EXPECT_THROW(await(withRetry(
                     QStringLiteral("Upload"), [&] { return cancelledBody(); }, {}, timing)),
                 CancelledError);
}

TEST(EncodeAudio, WavForModelsWithoutOpus)
{
    Model model = Model::deepgramNova3();
    model.supportsOpus = false;
    const UploadAudio empty = encodeAudio({}, model);
    // With no samples only the 44-byte header is left. The RIFF size at offset 4 counts everything
    // after its own field, so it is 44 - 8 = 36, and the data size at offset 40 is 0.
    ASSERT_EQ(empty.bytes.size(), 44);
    EXPECT_FALSE(empty.isOgg);
    EXPECT_EQ(qFromLittleEndian<quint32>(empty.bytes.constData() + 4), 36u);
    EXPECT_EQ(qFromLittleEndian<quint32>(empty.bytes.constData() + 40), 0u);
    EXPECT_EQ(empty.fileName(), QStringLiteral("audio.wav"));
    EXPECT_EQ(empty.contentType(), QStringLiteral("audio/wav"));

    const std::vector<float> samples{1.0f, -1.0f, 0.5f};
    const QByteArray wav = encodeAudio(samples, model).bytes;
    // Both ends scale by 32767, so -1.0 gives -32767 and not the lowest 16-bit value.
    EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44), 32767);
    EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 46), -32767);
}

TEST(EncodeAudio, OggOpusForModelsThatAcceptItPassesOpusinfo)
{
    Model model = Model::deepgramNova3();
    model.supportsOpus = true;
    // One second of a 440 Hz tone at 16 kHz, kept at 0.3 of full scale.
    std::vector<float> samples(16000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * float(std::sin(double(i) * 2 * 3.14159265 * 440 / 16000));
    const UploadAudio upload = encodeAudio(samples, model);
    EXPECT_TRUE(upload.isOgg);
    EXPECT_EQ(upload.fileName(), QStringLiteral("audio.ogg"));
    EXPECT_EQ(upload.contentType(), QStringLiteral("audio/ogg"));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("audio.ogg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(upload.bytes);
    // Closed first, so that buffered bytes are on disk before the other process reads the file.
    file.close();
    QProcess opusinfo;
    opusinfo.start(QStringLiteral("opusinfo"), {file.fileName()});
    // Needs opusinfo on the PATH; the test fails here if it cannot be started.
    ASSERT_TRUE(opusinfo.waitForFinished(30000));
    EXPECT_EQ(opusinfo.exitCode(), 0) << opusinfo.readAllStandardOutput().toStdString();
}
