#pragma once
// Times every transcript word from the acoustic model's token stream, without a model: both
// sides are spelled in plain Latin letters and aligned with a linear-space edit distance.

#include "Sonavocab/PhonemeVocab.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace sonavocab {

struct AlignedWord
{
    QString text; // as splitWords cut it, leading whitespace included
    double start = 0;
    double end = 0;

    bool operator==(const AlignedWord&) const = default;
};

class ForcedAligner
{
public:
    explicit ForcedAligner(const PhonemeVocab& vocab);

    const QStringList& romanizedToken() const { return romanizedToken_; }

    static QString romanize(const QString& token);
    // Runs of whitespace followed by non-whitespace; trailing whitespace is dropped.
    static QStringList splitWords(const QString& text);
    // One word per input word, or nothing when either side has no letters.
    QList<AlignedWord> align(const QStringList& words, const std::vector<int64_t>& ids,
                             const std::vector<double>& times, const QString& language) const;

private:
    QStringList romanizedToken_;
};

} // namespace sonavocab
