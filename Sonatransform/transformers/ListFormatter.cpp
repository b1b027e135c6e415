/*
 * Turns a text with spoken item labels into an optional introduction followed by one bullet line
 * per item. buildList finds the labels with an expression from the "list" table, takes the text
 * between them as items and cleans it; when it returns no value, transform hands back the input
 * unchanged.
 */
#include "Sonatransform/transformers/ListFormatter.h"

#include "Sonatransform/Support.h"

#include <QJsonObject>

namespace sonatransform {

using namespace support;

namespace {

std::optional<QString> buildList(const QString& text)
{
    const QJsonObject t = table("list");
    auto marker = Regex::cached(t.value(QLatin1String("markerPattern")).toString(), Regex::CaseInsensitive);
    if (!marker)
        return std::nullopt;
    const auto matches = marker->findAll(text);
    // A single label may be ordinary prose, so a list needs at least two.
    if (matches.size() < 2)
        return std::nullopt;
    const QStringList cleanups = stringList(t.value(QLatin1String("cleanupPatterns")));
    QStringList items;
    for (int i = 0; i < matches.size(); ++i) {
        // An item runs from the end of its label to the start of the next one, or to the end of
        // the text.
        const qsizetype from = matches[i].end();
        const qsizetype to = i + 1 < matches.size() ? matches[i + 1].start : text.size();
        QString item = text.mid(from, to - from).trimmed();
        if (item.isEmpty())
            continue;
        for (const QString& p : cleanups)
            if (auto re = Regex::cached(p, Regex::CaseInsensitive))
                item = re->replaceAllLiteral(item, QString());
        // Cleanup can expose blanks or leave nothing at all, hence the second trim and test.
        item = item.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    if (items.isEmpty())
        return std::nullopt;
    const QString intro = text.left(matches.first().start).trimmed();
    const QString bullet = t.value(QLatin1String("bullet")).toString();
    QStringList lines;
    for (const QString& item : items)
        lines.append(bullet + item);
    const QString body = lines.join(QLatin1Char('\n'));
    return intro.isEmpty() ? body : intro + QLatin1Char('\n') + body;
}

} // namespace

QString ListFormatter::transform(const QString& text, TransformContext&) const
{
    return buildList(text).value_or(text);
}

} // namespace sonatransform
