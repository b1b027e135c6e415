#pragma once

#include "foundation/Cancellation.h"
#include "foundation/Log.h"
#include "models/Model.h"
#include "foundation/async/Clock.h"
#include "transcription/TranscriptionError.h"
#include "transcription/Transcribing.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <span>

namespace sonavra {

// The upload form of a take: Ogg Opus for models that accept it, else 16-bit PCM WAV.
struct UploadAudio
{
    QByteArray bytes;
    bool isOgg = false;

    QString fileName() const { return isOgg ? QStringLiteral("audio.ogg") : QStringLiteral("audio.wav"); }
    QString contentType() const { return isOgg ? QStringLiteral("audio/ogg") : QStringLiteral("audio/wav"); }
};

// Throws TranscriptionError::invalidData when Opus encoding fails; never falls back to WAV.
UploadAudio encodeAudio(std::span<const float> samples, const Model &model);

inline constexpr int kRetryAttempts = 3;

// Whether a failed cloud request is worth repeating: 429 and every 5xx.
bool isRetryable(const TranscriptionError &error);

// Runs body up to three times, waiting 2 s and then 4 s after a 429 or 5xx; any other failure
// is thrown at once as a TranscriptionError, cancellation (of the body or the wait) as
// CancelledError. One error line after the last failed attempt.
template <typename Body>
auto withRetry(QString label, Body body, CancelToken cancel = {}, Clock &timing = Clock::system()) -> decltype(body())
{
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_return co_await body();
        } catch (...) {
            failure = std::current_exception();
        }
        if (isCancellation(failure))
            throw CancelledError();
        const TranscriptionError mapped = TranscriptionError::from(failure);
        if (!isRetryable(mapped))
            throw mapped;
        if (attempt >= kRetryAttempts) {
            Log::write(label + QStringLiteral(" failed after %1 attempts").arg(kRetryAttempts), mapped);
            throw mapped;
        }
        co_await timing.sleep(std::chrono::seconds(1 << attempt), cancel);
    }
}

} // namespace sonavra
