// Correcting a 1,000-word transcript against 100 and against 10,000 vocabulary items (the most a
// vocabulary holds). Reports ms per call: min, median and max over the repetitions.
#include "Sonavocab/Vocabulary.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace sonavocab;

namespace {

// Alternates consonants and vowels, starting with a consonant, which gives pronounceable words.
// The upper bound of bounded() is exclusive, so the + 1 makes maxLength reachable.
QString word(QRandomGenerator& random, int minLength, int maxLength)
{
    static const QString consonants = QStringLiteral("bcdfghjklmnprstvwz");
    static const QString vowels = QStringLiteral("aeiou");
    const int length = int(random.bounded(minLength, maxLength + 1));
    QString out;
    for (int i = 0; i < length; ++i)
        out += i % 2 ? vowels[int(random.bounded(vowels.size()))] : consonants[int(random.bounded(consonants.size()))];
    return out;
}

// The seed is fixed and items are drawn one after another, so the 100-item list equals the first
// 100 entries of the 10,000-item list. Every fifth item has two words: 20 of 100.
QStringList items(int count)
{
    QRandomGenerator random(7);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        QString item = word(random, 4, 10);
        item[0] = item[0].toUpper();
        if (i % 5 == 0)
            item += QLatin1Char(' ') + word(random, 3, 7); // some two-word names
        out.append(item);
    }
    return out;
}

// Dictation-like text: common short words, ordinary words, and every twentieth word a
// misspelling of a vocabulary item.
QString transcript(const QStringList& vocabulary)
{
    QRandomGenerator random(11);
    static const QStringList common{"the", "and", "we", "to", "of", "it", "is", "that", "for", "on"};
    QStringList words;
    for (int i = 0; i < 1000; ++i) {
        // This branch comes first, so it also takes multiples of 60: of the 1,000 entries 50 come
        // from the vocabulary, 317 are random words and 633 are common ones.
        if (i % 20 == 0) {
            QString misspelt = vocabulary[int(random.bounded(vocabulary.size()))].toLower();
            // Overwrites the middle character: "banito" has six letters, so index 3 changes and
            // "baneto" results.
            misspelt[misspelt.size() / 2] = QLatin1Char('e');
            words.append(misspelt);
        } else if (i % 3 == 0) {
            words.append(word(random, 4, 9));
        } else {
            words.append(common[int(random.bounded(common.size()))]);
        }
    }
    return words.join(QLatin1Char(' ')) + QLatin1Char('.');
}

void correct(benchmark::State& state)
{
    // The items, the vocabulary and the text are built outside the loop, so only apply() is timed.
    const QStringList vocabularyItems = items(int(state.range(0)));
    const Vocabulary vocabulary(vocabularyItems);
    const QString text = transcript(vocabularyItems);
    for (auto _ : state)
        benchmark::DoNotOptimize(vocabulary.apply(text));
    // Counts words by their spaces. A two-word item counts twice, so the label can show more than
    // 1,000 words.
    state.SetLabel(QStringLiteral("%1 words, %2 items")
                       .arg(text.count(QLatin1Char(' ')) + 1)
                       .arg(vocabularyItems.size())
                       .toStdString());
}

// Picks the smallest value for a negative `which` and the largest for a positive one. `values`
// holds one entry per repetition and must not be empty.
double statistic(const std::vector<double>& values, int which)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    if (which < 0)
        return sorted.front();
    if (which > 0)
        return sorted.back();
    return sorted[sorted.size() / 2];
}

} // namespace

// The library adds the median itself; min and max are supplied here. It takes plain function
// pointers, so the lambdas capture nothing and pass the choice as a constant.
BENCHMARK(correct)
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return statistic(v, -1); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return statistic(v, 1); });
