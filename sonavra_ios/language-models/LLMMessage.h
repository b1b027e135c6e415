#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sonavra {

// One chat message of a request body. Encoded only, never decoded.
struct LLMMessage
{
    QString role; // "system" or "user"
    QString content;

    // {"role":…,"content":…} in that order; both members always written.
    QByteArray toJson() const;
    static QByteArray toJsonArray(const QList<LLMMessage> &messages);
};

} // namespace sonavra
