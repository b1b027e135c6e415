#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace sonavra {

// Splits a byte stream that arrives in arbitrary pieces into lines. LF, CRLF and a lone CR
// each end a line; terminators are removed. A CR that ends one piece and an LF that starts
// the next count as one terminator. Lines are kept as bytes so that a multi-byte character
// split across pieces is whole again before anyone decodes it.
class SseLineSplitter
{
public:
    // Returns the lines completed by `bytes`.
    QList<QByteArray> feed(const QByteArray &bytes);
    // The unterminated last line of the stream, if any.
    std::optional<QByteArray> finish();
    // Bytes held for an unfinished line.
    qsizetype pending() const { return m_partial.size(); }

private:
    QByteArray m_partial;
    bool m_afterCR = false;
};

// The payload of a server-sent-event line, or nothing when the line is to be skipped: only
// lines that begin exactly with "data:" count; blanks and tabs around the rest are removed;
// the payload "[DONE]" is skipped too (it does not end the stream).
std::optional<QByteArray> sseDataPayload(const QByteArray &line);

} // namespace sonavra
