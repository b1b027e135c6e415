/*
 * Decides whether a string may serve as a single file or folder name, and builds the error raised
 * when it may not. One function returns the reason for a refusal, with an empty string meaning
 * accepted; the throwing check wraps that result in an exception whose message escapes control
 * characters.
 */
#include "foundation/records/PathComponent.h"

namespace sonavra {

namespace {

// Covers the C0 range, DEL with the C1 range, and the Unicode line and paragraph separators. A
// space (0x20) is not a control character and passes.
bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

QString printable(const QString &value)
{
    QString out;
    for (QChar c : value) {
        if (isControl(c.unicode()))
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

// Keeps the original value for value() and escapes only the copy in the message. The
// three-argument arg() substitutes in one pass, so a "%3" inside the value is not expanded.
UnsafePathComponentError::UnsafePathComponentError(const QString &what, const QString &value, const QString &reason)
    : m_value(value)
    , m_message(QStringLiteral("%1 \"%2\" cannot be used as a file name: %3").arg(what, printable(value), reason))
{}

QString unsafePathComponentReason(QStringView value)
{
    if (value.isEmpty())
        return QStringLiteral("it is empty");
    // Must come before the general dot test, which would also match these two and give the less
    // exact reason.
    if (value == u"." || value == u"..")
        return QStringLiteral("it names a folder itself");
    if (value.startsWith(u'.'))
        return QStringLiteral("it begins with a dot");
    for (QChar c : value) {
        if (c == u'/')
            return QStringLiteral("it contains \"/\"");
        // Tested ahead of isControl(), which is true for NUL as well, to give the more specific
        // reason.
        if (c.unicode() == 0)
            return QStringLiteral("it contains a NUL character");
        if (isControl(c.unicode()))
            return QStringLiteral("it contains a control character");
    }
    return {};
}

// Returns a reference to the argument itself, so a result obtained from a temporary must not be
// kept beyond that statement.
const QString &requireSafePathComponent(const QString &value, const QString &what)
{
    const QString reason = unsafePathComponentReason(value);
    if (!reason.isEmpty())
        throw UnsafePathComponentError(what, value, reason);
    return value;
}

} // namespace sonavra
