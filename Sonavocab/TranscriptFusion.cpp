#include "Sonavocab/TranscriptFusion.h"

#include "Sonavocab/Characters.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace sonavocab::TranscriptFusion {

namespace {

bool overlaps(const TranscriptSegment& segment, const KeywordHit& hit)
{
    return segment.start < float(hit.endSeconds) && segment.end > float(hit.startSeconds);
}

bool isPunctuationCharacter(const QString& character)
{
    const QList<uint> scalars = character.toUcs4();
    return !scalars.isEmpty()
           && std::all_of(scalars.begin(), scalars.end(), [](uint c) { return QChar::isPunct(char32_t(c)); });
}

QString trimPunctuation(const QString& word)
{
    QList<QString> chars = characters(word);
    while (!chars.isEmpty() && isPunctuationCharacter(chars.first()))
        chars.removeFirst();
    while (!chars.isEmpty() && isPunctuationCharacter(chars.last()))
        chars.removeLast();
    return chars.join(QString());
}

bool isInflection(const QString& rest)
{
    static const QStringList suffixes{QString(),
                                      QStringLiteral("s"),
                                      QStringLiteral("'s"),
                                      QStringLiteral("\u2019s"),
                                      QStringLiteral("es"),
                                      QStringLiteral("ed"),
                                      QStringLiteral("ing")};
    return suffixes.contains(rest);
}

bool presentNear(const QString& term, const QList<TranscriptSegment>& segments, double t)
{
    const QString lowered = term.toLower();
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (const TranscriptSegment& segment : segments) {
        if (!(double(segment.start) - 2 <= t && t <= double(segment.end) + 2))
            continue;
        for (const QString& piece : segment.text.toLower().split(whitespace, Qt::SkipEmptyParts)) {
            const QString w = trimPunctuation(piece);
            if (w.isEmpty())
                continue;
            if (w.startsWith(lowered) && isInflection(w.mid(lowered.size())))
                return true;
            if (lowered.startsWith(w) && isInflection(lowered.mid(w.size())))
                return true;
        }
    }
    return false;
}

QString trailingPunctuation(const QString& text)
{
    const QList<QString> chars = characters(text);
    qsizetype i = chars.size();
    while (i > 0 && isPunctuationCharacter(chars[i - 1]))
        --i;
    return chars.mid(i).join(QString());
}

QList<KeywordHit> selectHits(const QList<KeywordHit>& hits, const QList<TranscriptSegment>& segments)
{
    QList<KeywordHit> chosen;
    if (hits.isEmpty() || segments.isEmpty())
        return chosen;
    QList<KeywordHit> sorted = hits;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const KeywordHit& a, const KeywordHit& b) { return a.startSeconds < b.startSeconds; });
    for (const KeywordHit& hit : sorted) {
        if (std::none_of(segments.begin(), segments.end(), [&](const auto& s) { return overlaps(s, hit); }))
            continue;
        if (presentNear(hit.keyword, segments, hit.startSeconds))
            continue;
        auto clash = [&](const KeywordHit& c) {
            return c.startSeconds < hit.endSeconds && hit.startSeconds < c.endSeconds;
        };
        if (std::any_of(chosen.begin(), chosen.end(),
                        [&](const KeywordHit& c) { return clash(c) && c.score >= hit.score; }))
            continue;
        chosen.removeIf(clash);
        chosen.append(hit);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const KeywordHit& a, const KeywordHit& b) { return a.startSeconds < b.startSeconds; });
    return chosen;
}

} // namespace

Fused fuse(const QString& text, const QList<TranscriptSegment>& segments, const QList<KeywordHit>& hits)
{
    const QList<KeywordHit> chosen = selectHits(hits, segments);
    if (chosen.isEmpty())
        return Fused{text, segments, {}};

    struct Progress
    {
        bool consumed = false;
        QStringList absorbed;
        std::optional<qsizetype> output;
    };
    QList<Progress> progress(chosen.size());
    QList<TranscriptSegment> out;
    for (const TranscriptSegment& segment : segments) {
        qsizetype h = -1;
        for (qsizetype i = 0; i < chosen.size(); ++i) {
            if (!progress[i].consumed && overlaps(segment, chosen[i])) {
                h = i;
                break;
            }
        }
        if (h < 0) {
            out.append(segment);
            continue;
        }
        const KeywordHit& hit = chosen[h];
        Progress& p = progress[h];
        p.absorbed.append(segment.text.trimmed());
        if (!p.output) {
            const QString lead = segment.text.startsWith(QLatin1Char(' ')) ? QStringLiteral(" ") : QString();
            out.append(TranscriptSegment{lead + hit.keyword, float(hit.startSeconds), float(hit.endSeconds)});
            p.output = out.size() - 1;
        }
        if (segment.end >= float(hit.endSeconds) - 0.001f) {
            p.consumed = true;
            const QString punctuation = trailingPunctuation(segment.text);
            QString& written = out[*p.output].text;
            if (!punctuation.isEmpty() && !written.endsWith(punctuation))
                written += punctuation;
        }
    }

    QList<Swap> swaps;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        if (progress[i].absorbed.isEmpty())
            continue;
        swaps.append(Swap{progress[i].absorbed.join(QLatin1Char(' ')).trimmed(), chosen[i].keyword,
                          chosen[i].startSeconds, chosen[i].endSeconds});
    }

    QString joined;
    for (const TranscriptSegment& segment : out)
        joined += segment.text;
    if (text.startsWith(QLatin1Char(' ')) && !joined.startsWith(QLatin1Char(' ')))
        joined.prepend(QLatin1Char(' '));
    return Fused{joined, out, swaps};
}

} // namespace sonavocab::TranscriptFusion
