#pragma once

#include "foundation/async/Channel.h"
#include "foundation/async/Clock.h"
#include "transcription/Transcribing.h"
#include "transcription/cloud/WebSocketActor.h"

#include <QNetworkRequest>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace sonavra {

// What one realtime service speaks over the shared socket session below.
struct RealtimeProtocol
{
    QString name;    // for log lines
    QString keyPath; // maker API key path
    // The connection request for a key; throws TranscriptionError::invalidURL.
    std::function<QNetworkRequest(const QString &key)> request;
    std::function<WebSocketActor::Message(const Samples &)> audio;
    WebSocketActor::Message endOfAudio;
    // A segment for one incoming message, or none; throws for a message that does not decode.
    std::function<std::optional<RealtimeSegment>(const WebSocketActor::Message &)> parse;
    // After the end-of-audio message: the service closes the socket itself once it has sent
    // everything (false), or the client closes it after the grace wait (true).
    bool clientCloses = false;
    std::chrono::milliseconds grace{1500};
    // With client close: how long to wait for final text when a non-final piece is still
    // unconfirmed. The wait ends as soon as a final piece arrives after the end of audio.
    std::chrono::milliseconds finalTextBound{10000};
};

// Runs one realtime take: key, socket, the send loop over samples and the receive loop into
// the returned channel. A message that does not decode is logged and skipped. Stopping the
// returned channel closes the socket and ends the work quietly.
Channel<RealtimeSegment> runRealtimeSession(RealtimeProtocol protocol, Channel<Samples> samples, Clock &timing);

} // namespace sonavra
