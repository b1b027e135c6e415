/*
 * Cuts a client's text at its cursor by turning the cursor into a QString index, in whichever unit
 * the client counts.
 */
#include "platform/keyboardkit/SurroundingText.h"

namespace sonavra::keyboardkit {

QString textBeforeCursor(const QByteArray &utf8, quint32 cursor, CursorUnit unit)
{
    const QString text = QString::fromUtf8(utf8);
    if (unit == CursorUnit::utf16) {
        // With a letter followed by an emoji, cursor 2 falls between the two surrogates, so end
        // drops to 1.
        qsizetype end = std::min<qsizetype>(cursor, text.size());
        if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
            --end;
        return text.left(end);
    }
    qsizetype index = 0;
    for (quint32 seen = 0; seen < cursor && index < text.size(); ++seen) {
        // For that same text, cursor 2 gives index 3 here: one unit for the letter, two for the
        // emoji.
        const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size()
                          && text.at(index + 1).isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return text.left(index);
}

CursorUnit cursorUnitForClient(const QString &clientName)
{
    return clientName == QLatin1String("QIBusInputContext") ? CursorUnit::utf16 : CursorUnit::characters;
}

} // namespace sonavra::keyboardkit
