#pragma once

#include <QByteArray>
#include <QString>

namespace sonavra::keyboardkit {

// How a client counts the cursor position it reports with its surrounding text: GTK counts
// characters (code points), Qt 6.4 counts UTF-16 units.
enum class CursorUnit { characters, utf16 };

// The text before the cursor of a client's report (UTF-8 text, cursor position). A cursor past the
// end counts as the end; invalid UTF-8 is decoded with replacement characters; a cursor that falls
// inside a surrogate pair stops before it.
QString textBeforeCursor(const QByteArray &utf8, quint32 cursor, CursorUnit unit);

// The unit a client uses, from the client name IBus reports ("QIBusInputContext" for Qt).
CursorUnit cursorUnitForClient(const QString &clientName);

} // namespace sonavra::keyboardkit
