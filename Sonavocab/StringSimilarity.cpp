/*
 * Compares two spellings by edit distance or by common subsequence, and carries the casing of one
 * word over to another. Lengths and edits are counted in user-perceived characters, so an accented
 * letter made of several code units counts once. Plain ASCII text skips that splitting in
 * textSimilarity.
 */
#include "Sonavocab/StringSimilarity.h"

#include "Sonavocab/Characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonavocab {

namespace {

// Keeps one row of the distance table, with diagonal holding the value that the previous step
// overwrote. "cat" and "cut" differ by 1 edit in 3, giving 0.67. Both sequences must not be empty
// together, or the last division is 0 by 0; textSimilarity returns earlier for that.
template <typename Sequence>
float levenshteinSimilarity(const Sequence& x, const Sequence& y)
{
    const qsizetype n = qsizetype(x.size()), m = qsizetype(y.size());
    std::vector<qsizetype> row(size_t(m) + 1);
    for (qsizetype j = 0; j <= m; ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= n; ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= m; ++j) {
            const qsizetype up = row[size_t(j)];
            const qsizetype sub = diagonal + (x[i - 1] == y[j - 1] ? 0 : 1);
            row[size_t(j)] = std::min({up + 1, row[size_t(j) - 1] + 1, sub});
            diagonal = up;
        }
    }
    const double d = double(row[size_t(m)]);
    return float(1.0 - d / double(std::max(n, m)));
}

// Printable ASCII is one character per code unit and already in normal form; a carriage return
// may join the line feed after it into one character.
bool isPlainAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c != QLatin1Char('\r'); });
}

} // namespace

float textSimilarity(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0.0f;
    // The common case, in every candidate against every keyword: no splitting into characters.
    if (isPlainAscii(a) && isPlainAscii(b))
        return levenshteinSimilarity(QStringView(a), QStringView(b));
    return levenshteinSimilarity(characters(a), characters(b));
}

int indelRatio(const QString& a, const QString& b)
{
    QList<QString> x = characters(a), y = characters(b);
    const qsizetype total = x.size() + y.size();
    if (total == 0)
        return 100;
    if (x.size() < y.size())
        std::swap(x, y); // y is the shorter
    qsizetype distance;
    if (y.isEmpty()) {
        distance = x.size();
    } else {
        // Longest common subsequence over two rolling rows; indel distance = total - 2 * lcs.
        std::vector<qsizetype> previous(size_t(y.size()) + 1, 0), current(size_t(y.size()) + 1, 0);
        for (qsizetype i = 1; i <= x.size(); ++i) {
            for (qsizetype j = 1; j <= y.size(); ++j) {
                current[size_t(j)] = x[i - 1] == y[j - 1] ? previous[size_t(j) - 1] + 1
                                                          : std::max(previous[size_t(j)], current[size_t(j) - 1]);
            }
            // After the swap the newest row is in previous, which is why the result is read from
            // there. Column 0 is never written and stays 0 in both rows.
            std::swap(previous, current);
        }
        distance = total - 2 * previous[size_t(y.size())];
    }
    // "abc" and "abd" share 2 of 6 characters in total counted per side: distance 6 - 2 * 2 = 2,
    // so 4 / 6 gives 67.
    return int(std::nearbyint(double(total - distance) / double(total) * 100.0)); // default mode: half to even
}

bool isCapitalized(const QString& text)
{
    const QList<QString> chars = characters(text);
    if (chars.isEmpty() || !isUppercaseCharacter(chars.first()))
        return false;
    // "Paris" passes and "PARIS" doesn't; a single capital passes, as nothing follows it.
    return std::none_of(chars.begin() + 1, chars.end(), isUppercaseCharacter);
}

QString transferCase(const QString& original, const QString& replacement)
{
    // Mixed casing such as "iPhone" is part of the spelling and is returned untouched.
    if (replacement != replacement.toLower() && replacement != replacement.toUpper() && !isCapitalized(replacement))
        return replacement;
    // The second test leaves out text without case, such as "123", which equals its own upper-case
    // form.
    if (original == original.toUpper() && original != original.toLower())
        return replacement.toUpper();
    if (isCapitalized(original) && !replacement.isEmpty()) {
        // Raises the whole first grapheme, so a combining accent stays with its letter; the rest
        // keeps its case.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, replacement);
        const qsizetype first = finder.toNextBoundary();
        return replacement.left(first).toUpper() + replacement.mid(first);
    }
    return replacement;
}

} // namespace sonavocab
