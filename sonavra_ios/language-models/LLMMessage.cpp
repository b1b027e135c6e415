/*
 * Encodes chat messages through JsonObjectWriter, which fixes the member order, and joins them
 * into one array; an empty list gives [].
 */
#include "language-models/LLMMessage.h"

#include "language-models/JsonWriter.h"

namespace sonavra {

QByteArray LLMMessage::toJson() const
{
    return JsonObjectWriter().string("role", role).string("content", content).bytes();
}

QByteArray LLMMessage::toJsonArray(const QList<LLMMessage> &messages)
{
    QList<QByteArray> elements;
    for (const LLMMessage &m : messages)
        elements.append(m.toJson());
    return JsonObjectWriter::array(elements);
}

} // namespace sonavra
