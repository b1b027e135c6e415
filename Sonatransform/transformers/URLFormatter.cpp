/*
 * Turns spoken web addresses into written ones by running regex passes over one text, from the
 * most specific form to the most general. Spelled-out "w w w" comes first, then addresses with a
 * scheme, then names spelled letter by letter, and last plain words joined by "dot". Each pass
 * needs a spoken "dot" before a listed top-level domain, so an address already written out is not
 * matched again by its own dots.
 */
#include "Sonatransform/transformers/URLFormatter.h"

#include "Sonatransform/Support.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace sonatransform {

using namespace support;

QString URLFormatter::transform(const QString& input, TransformContext&) const
{
    // The entries go into the patterns as they stand, so each must be valid regex text. The word
    // boundary after the group lets "co" and "com" stand in either order, since a partial match is
    // given up for the next alternative.
    static const QString tlds =
        stringList(table("url").value(QLatin1String("urlTopLevelDomains"))).join(QLatin1Char('|'));
    QString text = input;
    auto apply = [&text](const QString& pattern,
                         const std::function<std::optional<QString>(const RegexMatch&, const QString&)>& f) {
        if (auto re = Regex::cached(pattern))
            text = re->replaceBackwards(text, f);
    };
    // Captured parts are lower-cased here, so names, domains and paths come out in lower case
    // however they were recognised.
    auto g = [](const RegexMatch& m, const QString& s, int n) { return m.group(s, n).toLower(); };

    // The general pass at the end would see just the last "w" as a label and turn "w w w dot
    // example dot com" into "w w w.example.com".
    apply(QStringLiteral("(?i)\\bw\\s+w\\s+w\\s+dot\\s+(\\w+)\\s+dot\\s+(%1)\\b").arg(tlds),
          [&](const RegexMatch& m, const QString& s) {
              return std::optional<QString>(QStringLiteral("www.") + g(m, s, 1) + QLatin1Char('.') + g(m, s, 2));
          });

    const QString schemes[] = {
        QStringLiteral("(?i)\\bh\\s+t\\s+t\\s+p\\s+s\\s+colon\\s+(?:slash\\s+slash|forward slash forward "
                       "slash|\\/\\/)\\s+(\\w+)\\s+dot\\s+(%1)\\b"),
        QStringLiteral("(?i)\\bh\\s+t\\s+t\\s+p\\s+colon\\s+(?:slash\\s+slash|forward slash forward "
                       "slash|\\/\\/)\\s+(\\w+)\\s+dot\\s+(%1)\\b"),
        QStringLiteral(
            "(?i)\\bhttps?\\s+colon\\s+(?:slash\\s+slash|forward slash forward slash)\\s+(\\w+)\\s+dot\\s+(%1)\\b"),
    };
    for (const QString& scheme : schemes)
        apply(scheme.arg(tlds), [&](const RegexMatch& m, const QString& s) {
            const QString whole = m.text(s).toLower();
            const QString name = whole.contains(QLatin1String("h t t p s")) || whole.contains(QLatin1String("https"))
                                     ? QStringLiteral("https")
                                     : QStringLiteral("http");
            return std::optional<QString>(name + QStringLiteral("://") + g(m, s, 1) + QLatin1Char('.') + g(m, s, 2));
        });

    // For "a b c dot com" group 1 is "a b c ", which is joined to "abc". The general pass would
    // take only "c dot com".
    apply(QStringLiteral("(?i)\\b((?:[a-z]\\s+){2,})dot\\s+(%1)\\b").arg(tlds),
          [&](const RegexMatch& m, const QString& s) -> std::optional<QString> {
              QString letters;
              for (const QString& piece : splitBlanks(g(m, s, 1)))
                  if (piece.size() == 1)
                      letters += piece;
              if (letters.size() < 2)
                  return std::nullopt;
              return letters + QLatin1Char('.') + g(m, s, 2);
          });

    // A domain of several labels ("example dot co dot uk") is one address.
    apply(
        QStringLiteral("(?i)\\b(\\w+(?:\\s+dot\\s+\\w+)*)\\s+dot\\s+(%1)(?:\\s+(?:slash|forward slash)\\s+(\\w+))?\\b")
            .arg(tlds),
        [&](const RegexMatch& m, const QString& s) {
            static const QRegularExpression dot(QStringLiteral("\\s+dot\\s+"));
            // In "example dot co dot uk slash news" the greedy first group holds "example dot co",
            // the second "uk" and the third "news", which gives "example.co.uk/news".
            QString out = g(m, s, 1).replace(dot, QStringLiteral(".")) + QLatin1Char('.') + g(m, s, 2);
            if (m.hasGroup(3))
                out += QLatin1Char('/') + g(m, s, 3);
            return std::optional<QString>(out);
        });
    return text;
}

} // namespace sonatransform
