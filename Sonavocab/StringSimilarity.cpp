#include "Sonavocab/StringSimilarity.h"

#include "Sonavocab/Characters.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonavocab {

float textSimilarity(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0.0f;
    const QList<QString> x = characters(a), y = characters(b);
    std::vector<qsizetype> row(size_t(y.size()) + 1);
    for (qsizetype j = 0; j <= y.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= x.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const qsizetype up = row[size_t(j)];
            const qsizetype sub = diagonal + (x[i - 1] == y[j - 1] ? 0 : 1);
            row[size_t(j)] = std::min({up + 1, row[size_t(j) - 1] + 1, sub});
            diagonal = up;
        }
    }
    const double d = double(row[size_t(y.size())]);
    return float(1.0 - d / double(std::max(x.size(), y.size())));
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
            std::swap(previous, current);
        }
        distance = total - 2 * previous[size_t(y.size())];
    }
    return int(std::nearbyint(double(total - distance) / double(total) * 100.0)); // default mode: half to even
}

bool isCapitalized(const QString& text)
{
    const QList<QString> chars = characters(text);
    if (chars.isEmpty() || !isUppercaseCharacter(chars.first()))
        return false;
    return std::none_of(chars.begin() + 1, chars.end(), isUppercaseCharacter);
}

QString transferCase(const QString& original, const QString& replacement)
{
    if (replacement != replacement.toLower() && replacement != replacement.toUpper() && !isCapitalized(replacement))
        return replacement;
    if (original == original.toUpper() && original != original.toLower())
        return replacement.toUpper();
    if (isCapitalized(original) && !replacement.isEmpty()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, replacement);
        const qsizetype first = finder.toNextBoundary();
        return replacement.left(first).toUpper() + replacement.mid(first);
    }
    return replacement;
}

} // namespace sonavocab
