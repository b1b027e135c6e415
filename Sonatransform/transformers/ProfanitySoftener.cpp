#include "Sonatransform/transformers/ProfanitySoftener.h"

#include "Sonatransform/Support.h"
#include "Sonatransform/TransformContext.h"

#include <QJsonObject>

#include <algorithm>

namespace sonatransform {

using namespace support;

QString ProfanitySoftener::transform(const QString& input, TransformContext& context) const
{
    const QJsonObject all = table("profanity");
    const QString code = context.languageCode();
    const auto words = stringMap(all.contains(code) ? all.value(code) : all.value(QLatin1String("en")));
    struct Replacement
    {
        qsizetype start, length;
        QString with;
    };
    QList<Replacement> found;
    // Longer words first, so that "fait chier" is replaced as a whole before "chier" could be.
    for (const QString& word : longestFirst(words.keys())) {
        const RegexPtr re = wholeWord(word);
        if (!re)
            continue;
        for (const RegexMatch& m : re->findAll(input))
            found.append({m.start, m.length, carryCase(m.text(input), words.value(word))});
    }
    // Each stretch of the input is replaced at most once: the first (longest) word claims it.
    QList<Replacement> chosen;
    for (const Replacement& r : found) {
        const bool overlaps = std::any_of(chosen.cbegin(), chosen.cend(), [&r](const Replacement& c) {
            return r.start < c.start + c.length && c.start < r.start + r.length;
        });
        if (!overlaps)
            chosen.append(r);
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const Replacement& a, const Replacement& b) { return a.start < b.start; });
    QString text;
    text.reserve(input.size());
    qsizetype pos = 0;
    for (const Replacement& r : chosen) {
        text += QStringView(input).mid(pos, r.start - pos);
        text += r.with;
        pos = r.start + r.length;
    }
    text += QStringView(input).mid(pos);
    return text;
}

} // namespace sonatransform
