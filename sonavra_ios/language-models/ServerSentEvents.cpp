/*
 * Cuts a byte stream into lines ended by LF, CR or CRLF and takes the payload out of data lines. A
 * line may span several feed() calls: its start waits in m_partial, and finish() returns what is
 * left once the stream ends.
 */
#include "language-models/ServerSentEvents.h"

namespace sonavra {

QList<QByteArray> SseLineSplitter::feed(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // After "a\r" in one feed and "\nb" in the next, this LF is skipped; it would otherwise
        // end a second, empty line.
        if (c == '\n' && m_afterCR && i == start && m_partial.isEmpty()) {
            // The LF of a CRLF whose CR ended the previous line.
            m_afterCR = false;
            start = i + 1;
            continue;
        }
        m_afterCR = false;
        if (c == '\n' || c == '\r') {
            m_partial.append(bytes.constData() + start, i - start);
            lines.append(m_partial);
            m_partial.clear();
            start = i + 1;
            m_afterCR = (c == '\r');
        }
    }
    m_partial.append(bytes.constData() + start, bytes.size() - start);
    return lines;
}

std::optional<QByteArray> SseLineSplitter::finish()
{
    m_afterCR = false;
    if (m_partial.isEmpty())
        return std::nullopt;
    QByteArray last = m_partial;
    m_partial.clear();
    return last;
}

std::optional<QByteArray> sseDataPayload(const QByteArray &line)
{
    if (!line.startsWith("data:"))
        return std::nullopt;
    qsizetype begin = 5;
    qsizetype end = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (begin < end && blank(line[begin]))
        ++begin;
    while (end > begin && blank(line[end - 1]))
        --end;
    QByteArray payload = line.mid(begin, end - begin);
    // The end marker gives no payload, just like a line without the data prefix; a bare "data:"
    // gives an empty one.
    if (payload == "[DONE]")
        return std::nullopt;
    return payload;
}

} // namespace sonavra
