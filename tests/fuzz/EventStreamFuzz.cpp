// Streamed language-model answers: the server-sent-event splitter, the three formats' chunk
// decoders and the reading of an answer that came as one body instead of events. The oracle is
// cut independence: the lines (and so what each decoder makes of them) are the same whether the
// bytes arrive whole, one at a time or in pieces of other lengths; and a body read whole gives
// text or one of the client's own errors with a message, nothing else.
#include "language-models/AnthropicLLMStreamer.h"
#include "language-models/GeminiLLMStreamer.h"
#include "language-models/LLMError.h"
#include "language-models/LLMStreamer.h"
#include "language-models/OpenAILLMStreamer.h"
#include "language-models/ServerSentEvents.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

QList<QByteArray> splitIntoLines(const QByteArray &stream, const std::vector<qsizetype> &pieceLengths)
{
    sonavra::SseLineSplitter splitter;
    QList<QByteArray> lines;
    qsizetype at = 0;
    for (size_t i = 0; at < stream.size(); ++i) {
        const qsizetype length = pieceLengths.empty() ? stream.size() : pieceLengths[i % pieceLengths.size()];
        lines += splitter.feed(stream.mid(at, length));
        at += length;
        if (splitter.pending() > stream.size())
            std::abort();
    }
    lines += splitter.feed(QByteArray()); // an empty read changes nothing
    if (const std::optional<QByteArray> last = splitter.finish())
        lines.append(*last);
    if (splitter.pending() != 0)
        std::abort();
    return lines;
}

// What one format makes of the stream's data lines, as the consumer would see it.
QStringList decoded(const sonavra::StreamJob &job, const QList<QByteArray> &lines)
{
    QStringList seen;
    for (const QByteArray &line : lines) {
        const std::optional<QByteArray> payload = sonavra::sseDataPayload(line);
        if (!payload)
            continue;
        if (payload->startsWith(' ') || payload->startsWith('\t') || *payload == "[DONE]")
            std::abort();
        const sonavra::ChunkOutcome outcome = job.decodeChunk(*payload);
        if (outcome.error) {
            seen << QStringLiteral("error: ") + outcome.error->localizedDescription();
            break; // an error inside the stream ends it
        }
        if (outcome.text)
            seen << QStringLiteral("text: ") + *outcome.text;
    }
    return seen;
}

// What the client makes of the body when it holds no event line.
void readWhole(const sonavra::StreamJob &job, const QByteArray &body)
{
    try {
        (void)sonavra::LLMStreamer::unstreamedAnswer(job, body, 200);
    } catch (const sonavra::LLMError &error) {
        if (error.message().isEmpty() || error.statusCode() != 200)
            std::abort();
    } catch (const sonavra::LLMRequestError &error) {
        if (error.kind() != sonavra::LLMRequestErrorCode::unreadableAnswer || error.localizedDescription().isEmpty())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the lengths of the pieces of the third cutting.
    const QByteArray stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    std::vector<qsizetype> lengths;
    for (int i = 0; i < 4; ++i)
        lengths.push_back(1 + ((data[0] >> (2 * i)) & 3) * (i + 1));

    const QList<QByteArray> whole = splitIntoLines(stream, {});
    if (splitIntoLines(stream, {1}) != whole || splitIntoLines(stream, lengths) != whole)
        std::abort();
    for (const QByteArray &line : whole) {
        if (line.contains('\n') || line.contains('\r'))
            std::abort();
    }

    static const sonavra::StreamJob jobs[] = {
        sonavra::OpenAILLMStreamer::makeJob(QStringLiteral("model"), std::nullopt, QStringLiteral("s"),
                                            QStringLiteral("u")),
        sonavra::AnthropicLLMStreamer::makeJob(QStringLiteral("model"), std::nullopt, 64, QStringLiteral("s"),
                                               QStringLiteral("u")),
        sonavra::GeminiLLMStreamer::makeJob(QStringLiteral("model"), std::nullopt, QStringLiteral("s"),
                                            QStringLiteral("u")),
    };
    for (const sonavra::StreamJob &job : jobs) {
        (void)decoded(job, whole);
        readWhole(job, stream);
    }
    return 0;
}
