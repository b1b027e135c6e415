#include "Sonatransform/transformers/EmailFormatter.h"

#include "Sonatransform/Support.h"

#include <QJsonObject>

namespace sonatransform {

using namespace support;

namespace {

const QStringList& topLevelDomains()
{
    static const QStringList t = stringList(table("email").value(QLatin1String("topLevelDomains")));
    return t;
}

std::optional<QString> convert(const QString& match, bool spokenDomain)
{
    const QString lower = match.toLower();
    const QStringList pieces = lower.split(QStringLiteral(" at "));
    // A tab or line break beside "at" leaves a single piece, and the match stays as it was.
    if (pieces.size() != 2)
        return std::nullopt;
    // Removing the blanks last also covers doubled ones around "dot", which the first replacement
    // leaves beside the full stop.
    auto joinDots = [](QString s) {
        return s.replace(QStringLiteral(" dot "), QStringLiteral(".")).remove(QLatin1Char(' '));
    };
    const QString local = joinDots(pieces[0]);
    const QString domain = spokenDomain ? joinDots(pieces[1]) : trimBlanks(pieces[1]);
    // The domain is in lower case by now, so the listed endings must be too.
    for (const QString& tld : topLevelDomains())
        if (domain.endsWith(QLatin1Char('.') + tld))
            return local + QLatin1Char('@') + domain;
    return std::nullopt;
}

} // namespace

QString EmailFormatter::transform(const QString& input, TransformContext&) const
{
    const QString tlds = topLevelDomains().join(QLatin1Char('|'));
    QString text = input;
    if (auto re = Regex::cached(QStringLiteral("(?i)\\b([\\w]+(?:\\s+dot\\s+[\\w]+)*)\\s+at\\s+("
                                               "[\\w]+(?:\\s+dot\\s+[\\w]+)*\\s+dot\\s+(%1))\\b")
                                    .arg(tlds)))
        text = re->replaceBackwards(text,
                                    [](const RegexMatch& m, const QString& s) { return convert(m.text(s), true); });
    if (auto re = Regex::cached(QStringLiteral("(?i)\\b([\\w]+(?:\\s+dot\\s+[\\w]+)*)\\s+at\\s+("
                                               "[\\w]+(?:\\.[\\w]+)*\\.(%1))\\b")
                                    .arg(tlds)))
        text = re->replaceBackwards(text,
                                    [](const RegexMatch& m, const QString& s) { return convert(m.text(s), false); });
    return text;
}

} // namespace sonatransform
