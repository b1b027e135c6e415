#include "Sonavocab/Vocabulary.h"

#include "Sonavocab/Characters.h"
#include "Sonavocab/Folding.h"
#include "Sonavocab/PhoneticKey.h"
#include "Sonavocab/StringSimilarity.h"
#include "Sonavocab/Tokenizer.h"

#include <algorithm>
#include <cstdlib>

namespace sonavocab {

Vocabulary::Vocabulary(const QStringList& items, VocabularyConfig config)
    : items_(items.mid(0, std::max(config.maxItems, 0))), config_(config)
{
    for (const QString& item : items_) {
        if (characterCount(item) < config_.minWordLen)
            continue;
        QString stripped = item;
        stripped.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        const QString normalized = fold(stripped);
        if (normalized.isEmpty())
            continue;
        const QString key = phoneticKey(normalized);
        if (key.isEmpty())
            continue;
        const BucketEntry entry{item, normalized};
        buckets_[key].append(entry);
        if (key.size() > config_.prefixKeyLen)
            buckets_[key.left(config_.prefixKeyLen)].append(entry);
    }
}

std::optional<Vocabulary::Found> Vocabulary::findEntry(const QString& candidate, int ratio) const
{
    const QString key = phoneticKey(candidate);
    if (key.isEmpty())
        return std::nullopt;
    auto bucket = buckets_.constFind(key);
    if (bucket == buckets_.cend()) {
        if (key.size() <= config_.prefixKeyLen)
            return std::nullopt;
        bucket = buckets_.constFind(key.left(config_.prefixKeyLen));
        if (bucket == buckets_.cend())
            return std::nullopt;
    }
    const BucketEntry* best = nullptr;
    int bestScore = -1;
    for (const BucketEntry& entry : *bucket) {
        const int score = indelRatio(candidate, entry.normalized);
        if (score > bestScore) {
            bestScore = score;
            best = &entry;
        }
    }
    if (!best || bestScore < ratio)
        return std::nullopt;
    const qsizetype a = characterCount(candidate), b = characterCount(best->normalized);
    const qsizetype longer = std::max(a, b);
    if (longer >= 1 && double(std::llabs(a - b)) / double(longer) >= 0.25)
        return std::nullopt;
    return Found{best->canonical, bestScore};
}

QList<Replacement> Vocabulary::find(const QString& text, int ratio) const
{
    QList<Replacement> out;
    if (text.trimmed().isEmpty() || buckets_.isEmpty())
        return out;
    const QList<Token> words = tokenize(text);
    QStringList folded;
    folded.reserve(words.size());
    for (const Token& word : words)
        folded.append(characterCount(word.text) < config_.minWordLen ? QString() : fold(word.text));

    qsizetype i = 0;
    while (i < words.size()) {
        std::optional<WindowMatch> best;
        int bestScore = -1;
        const qsizetype largest = std::min<qsizetype>(config_.maxNgram, words.size() - i);
        for (qsizetype m = largest; m >= 1; --m) {
            QString candidate;
            bool usable = true;
            for (qsizetype w = i; w < i + m; ++w) {
                if (folded[w].isEmpty()) {
                    usable = false;
                    break;
                }
                candidate += folded[w];
            }
            if (!usable || characterCount(candidate) < config_.minWordLen)
                continue;
            const std::optional<Found> found = findEntry(candidate, ratio);
            if (!found)
                continue;
            const qsizetype start = words[i].start, end = words[i + m - 1].end;
            const QString original = text.mid(start, end - start);
            const QString replacement = found->canonical.contains(QLatin1Char(' '))
                                                || original.contains(QLatin1Char(' '))
                                            ? found->canonical
                                            : transferCase(original, found->canonical);
            if (found->score > bestScore) {
                bestScore = found->score;
                best = WindowMatch{int(m), replacement == original
                                               ? std::nullopt
                                               : std::optional<Replacement>(Replacement{start, end, replacement})};
            }
        }
        if (!best) {
            ++i;
            continue;
        }
        if (best->replacement)
            out.append(*best->replacement);
        i += best->windowSize;
    }
    return out;
}

Vocabulary::Applied Vocabulary::apply(const QString& text, std::optional<int> minRatio) const
{
    const QList<Replacement> found = find(text, minRatio.value_or(config_.defaultMinRatio));
    QString out = text;
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        out.replace(it->start, it->end - it->start, it->text);
    return Applied{out, int(found.size())};
}

Vocabulary::Logged Vocabulary::applyLogged(const QString& text, std::optional<int> minRatio) const
{
    const QList<Replacement> found = find(text, minRatio.value_or(config_.defaultMinRatio));
    Logged logged{text, {}};
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        logged.text.replace(it->start, it->end - it->start, it->text);
    for (const Replacement& r : found)
        logged.swaps.append({text.mid(r.start, r.end - r.start), r.text});
    return logged;
}

} // namespace sonavocab

namespace sonavocab {

QList<Replacement> Vocabulary::replacements(const QString& text, std::optional<int> minRatio) const
{
    return find(text, minRatio.value_or(config_.defaultMinRatio));
}

} // namespace sonavocab
