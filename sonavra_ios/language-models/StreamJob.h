#pragma once

#include "language-models/LLMError.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace sonavra {

// What one data line of a successful stream gave.
struct ChunkOutcome
{
    std::optional<QString> text;   // the next piece, empty text included
    std::optional<LLMError> error; // an error reported inside the stream; ends it
};

// The decoder of a format whose data lines only carry text: a line that doesn't decode as
// Response gives nothing.
template <typename Response>
std::function<ChunkOutcome(const QByteArray &)> textChunkDecoder(std::optional<QString> (*textOf)(const Response &))
{
    return [textOf](const QByteArray &payload) {
        ChunkOutcome outcome;
        if (const auto chunk = Response::fromJson(payload))
            outcome.text = textOf(*chunk);
        return outcome;
    };
}

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using QueryItems = QList<QPair<QString, QString>>;

// Everything one request format contributes to a streaming call.
struct StreamJob
{
    QByteArray body;       // the JSON request body
    HeaderList headers;    // format headers; a later header of the same name replaces
    QueryItems queryItems; // appended after the completion URL's own query
    std::function<ChunkOutcome(const QByteArray &payload)> decodeChunk;
    // The text of an answer that came whole, as one JSON body, from a server that ignores
    // "stream"; nothing when the body is not such an answer. Unset: the format has no such form.
    std::function<std::optional<QString>(const QByteArray &body)> decodeWhole;
    // The request carries a user's or an organisation's key.
    bool carriesKey = false;
};

} // namespace sonavra
