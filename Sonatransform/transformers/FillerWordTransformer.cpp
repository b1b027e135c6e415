/*
 * Drops filler tokens from a text line by line, using the list for the language in the context.
 * Each line is cut at white space and joined again with single blanks, so runs of blanks shrink
 * even where no filler is found, while line breaks survive.
 */
#include "Sonatransform/transformers/FillerWordTransformer.h"

#include "Sonatransform/Support.h"
#include "Sonatransform/TransformContext.h"

#include <QJsonObject>

namespace sonatransform {

using namespace support;

namespace {

const QHash<QString, QSet<QString>>& fillerTokens()
{
    static const QHash<QString, QSet<QString>> tokens = [] {
        QHash<QString, QSet<QString>> out;
        const QJsonObject all = table("fillers");
        for (auto it = all.begin(); it != all.end(); ++it) {
            QSet<QString> set;
            for (const QString& t : stringList(it.value()))
                set.insert(t);
            out.insert(it.key(), set);
        }
        return out;
    }();
    return tokens;
}

} // namespace

QString FillerWordTransformer::transform(const QString& text, TransformContext& context) const
{
    QString code = context.languageCode();
    if (code == QLatin1String("zh-Hans") || code == QLatin1String("zh-Hant"))
        code = QStringLiteral("zh"); // one list serves both scripts
    // A language without a list yields an empty set, and every word is then kept.
    const QSet<QString> fillers = fillerTokens().value(code);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        QStringList kept;
        QString piece;
        // Compares the whole token, punctuation included: with "um" in the list, "Um" goes but
        // "um," needs its own entry.
        auto flush = [&] {
            if (!piece.isEmpty() && !fillers.contains(piece.toLower()))
                kept.append(piece);
            piece.clear();
        };
        for (QChar c : line) {
            if (c.isSpace())
                flush();
            else
                piece += c;
        }
        // The last token of a line may have no blank behind it to trigger this.
        flush();
        line = kept.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace sonatransform
