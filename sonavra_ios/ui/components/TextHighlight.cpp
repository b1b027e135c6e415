/*
 * Finds a query in plain text and turns the text into rich text with the hits marked. html() takes
 * the spans from matches() and copies the text across in order, escaping each piece on its way
 * out.
 */
#include "ui/components/TextHighlight.h"

namespace sonavra {

TextHighlight::TextHighlight(QObject *parent) : QObject(parent) {}

QList<QPair<qsizetype, qsizetype>> TextHighlight::matches(const QString &text, const QString &query)
{
    QList<QPair<qsizetype, qsizetype>> out;
    // An empty query would be found at the same place for ever, since the search would not
    // advance.
    if (query.isEmpty())
        return out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out.append({at, query.size()});
        // Resuming after the hit keeps spans apart: "aa" in "aaa" gives only (0, 2).
        from = at + query.size();
    }
    return out;
}

QString TextHighlight::html(const QString &text, const QString &query, const QColor &color)
{
    const QString background = QStringLiteral("rgba(%1,%2,%3,%4)")
                                   .arg(color.red())
                                   .arg(color.green())
                                   .arg(color.blue())
                                   .arg(color.alphaF(), 0, 'f', 3);
    QString out;
    qsizetype last = 0;
    for (const auto &[start, length] : matches(text, query)) {
        // Offsets count unescaped characters, so escaping must follow the search.
        out += text.mid(last, start - last).toHtmlEscaped();
        out += QStringLiteral("<span style=\"background-color:%1\">").arg(background);
        out += text.mid(start, length).toHtmlEscaped();
        out += QStringLiteral("</span>");
        last = start + length;
    }
    out += text.mid(last).toHtmlEscaped();
    return out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

} // namespace sonavra
