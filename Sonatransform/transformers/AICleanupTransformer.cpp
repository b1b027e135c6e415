/*
 * Rewrites typical typography of generated text in two stages, both driven by the "aicleanup"
 * table. Dash separators are first replaced by punctuation chosen from what follows them, then the
 * table's literal and regular expression replacements run in their listed order. Each replacement
 * sees the result of those before it, so the order of rows matters.
 */
#include "Sonatransform/transformers/AICleanupTransformer.h"

#include "Sonatransform/Support.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sonatransform {

using namespace support;

namespace {

bool isCasedUpper(const QString& piece)
{
    const auto chars = piece.toUcs4();
    return !chars.isEmpty() && isUpperCase(chars.first());
}

bool startsWithLetter(const QString& piece)
{
    const auto chars = piece.toUcs4();
    return !chars.isEmpty() && isLetter(chars.first());
}

// With a separator " - ", "we left - It rained" becomes "we left. It rained", "we left - then"
// becomes "we left, then" and "5 - 6" becomes "5 6". Separators are handled in table order, each
// on the text the previous one left.
QString joinDashClauses(QString text)
{
    for (const QString& separator : stringList(table("aicleanup").value(QLatin1String("dashSeparators")))) {
        const QStringList pieces = text.split(separator);
        if (pieces.size() < 2)
            continue;
        QString out = pieces.first();
        for (int i = 1; i < pieces.size(); ++i) {
            const QString& piece = pieces[i];
            // An empty piece, as after a separator at the end of the text, has no first character
            // and gets a plain space.
            out += isCasedUpper(piece)       ? QStringLiteral(". ")
                   : startsWithLetter(piece) ? QStringLiteral(", ")
                                             : QStringLiteral(" ");
            out += piece;
        }
        text = out;
    }
    return text;
}

// "$1" and "$2" in a replacement stand for capture groups; everything else is literal.
QString expand(const QString& replacement, const RegexMatch& m, const QString& subject)
{
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        // One digit is read, so "$12" means group 1 followed by a literal 2. A "$" at the very end
        // is copied as it is.
        if (replacement.at(i) == QLatin1Char('$') && i + 1 < replacement.size() && replacement.at(i + 1).isDigit()) {
            out += m.group(subject, replacement.at(i + 1).digitValue());
            ++i;
        } else {
            out += replacement.at(i);
        }
    }
    return out;
}

} // namespace

QString AICleanupTransformer::transform(const QString& input, TransformContext&) const
{
    QString text = joinDashClauses(input);
    for (const QJsonValue& v : table("aicleanup").value(QLatin1String("replacements")).toArray()) {
        const QJsonObject row = v.toObject();
        const QString with = row.value(QLatin1String("with")).toString();
        // A row with both keys is treated as literal. A row without "with" deletes what it
        // matches.
        if (row.contains(QLatin1String("literal"))) {
            text.replace(row.value(QLatin1String("literal")).toString(), with);
            continue;
        }
        auto re = Regex::cached(row.value(QLatin1String("regex")).toString());
        // A pattern that gives no usable expression drops only its own row.
        if (!re)
            continue;
        text = re->replaceBackwards(text, [&with](const RegexMatch& m, const QString& s) {
            return std::optional<QString>(expand(with, m, s));
        });
    }
    // Removes line breaks at both ends as well as spaces, even when no replacement applied.
    return text.trimmed();
}

} // namespace sonatransform
