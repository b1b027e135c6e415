#include "sonavra_share/ShareName.h"

namespace sonavra::share {

namespace {

constexpr int kMaxExtensionChars = 12;

bool isDropped(QChar c)
{
    return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
           || c.isSurrogate() || c == QChar(0xFFFD) || c == QChar(QChar::LineSeparator)
           || c == QChar(QChar::ParagraphSeparator);
}

int utf8Bytes(const QString &text)
{
    return int(text.toUtf8().size());
}

// Cuts text to at most maxBytes of UTF-8 without splitting a character.
QString cutToBytes(QString text, int maxBytes)
{
    while (!text.isEmpty() && utf8Bytes(text) > maxBytes) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

} // namespace

QString shareFileName(const QString &originalPath)
{
    // Only the last piece of the path: "a/b/c.wav" is "c.wav", and so is "c.wav/".
    QString path = originalPath;
    while (path.endsWith(u'/'))
        path.chop(1);
    QString name = path.section(u'/', -1);

    QString kept;
    kept.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // A well-formed pair outside the basic plane (most emoji) stays.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += name.at(++i);
            continue;
        }
        if (!isDropped(c))
            kept += c;
    }
    kept = kept.trimmed();
    if (kept == QLatin1String(".") || kept == QLatin1String(".."))
        return {};
    // A hidden name stays visible in the copy's name, and keeps no leading dots that would read
    // as an extension of nothing.
    while (kept.startsWith(u'.'))
        kept.remove(0, 1);

    if (utf8Bytes(kept) <= kMaxNameBytes)
        return kept;
    const qsizetype dot = kept.lastIndexOf(u'.');
    const QString extension = dot > 0 && kept.size() - dot <= kMaxExtensionChars + 1 ? kept.mid(dot) : QString();
    const QString stem = extension.isEmpty() ? kept : kept.left(dot);
    return cutToBytes(stem, kMaxNameBytes - utf8Bytes(extension)) + extension;
}

} // namespace sonavra::share
