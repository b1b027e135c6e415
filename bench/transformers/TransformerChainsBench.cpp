// MB/s of the `voiceDefaults` and `allFormatters` chains over 1 MB of mixed dictation-like text,
// per language. Run: build/bench/transformers_bench --benchmark_min_time=0.2
#include "Sonatransform/Sonatransform.h"
#include "Sonatransform/Transformer.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

using sonatransform::Sonatransform;
namespace catalogue = sonatransform::catalogue;

// Sentences as a speech model writes them: spoken numbers, times, dates, money, addresses,
// e-mail and web addresses and emoji names among ordinary words.
const QHash<QString, QStringList>& samples()
{
    static const QHash<QString, QStringList> s = {
        {QStringLiteral("en"),
         {QStringLiteral("so we meet at ten thirty pm on march fifteenth twenty twenty four"),
          QStringLiteral("the ticket was fifty dollars and twenty five cents, thumbs up"),
          QStringLiteral("call me at five five five one two three four or write to anna at example dot com"),
          QStringLiteral("the office is at one two three north main street apartment four"),
          QStringLiteral("check w w w dot example dot com for twenty one new photos of the team"),
          QStringLiteral("I think we should start with the second item, then take a short break.")}},
        {QStringLiteral("de"),
         {QStringLiteral("wir treffen uns um zehn Uhr dreißig am fünfzehnten März"),
          QStringLiteral("das Ticket hat fünfzig Euro gekostet, schreib an anna at example dot com"),
          QStringLiteral("ich glaube, wir sollten mit dem zweiten Punkt anfangen und dann Pause machen.")}},
        {QStringLiteral("fr"),
         {QStringLiteral("on se retrouve à dix heures et demie le quinze mars"),
          QStringLiteral("le billet coûtait cinquante euros, écris à anna at example dot com"),
          QStringLiteral("je pense qu'il faut commencer par le deuxième point puis faire une pause.")}},
        {QStringLiteral("es"),
         {QStringLiteral("nos vemos a las diez y media el quince de marzo"),
          QStringLiteral("el billete costó cincuenta euros, escribe a anna at example dot com"),
          QStringLiteral("creo que deberíamos empezar por el segundo punto y luego descansar.")}},
        {QStringLiteral("it"),
         {QStringLiteral("ci vediamo alle dieci e mezza il quindici marzo"),
          QStringLiteral("il biglietto costava cinquanta euro, scrivi a anna at example dot com")}},
        {QStringLiteral("pt"),
         {QStringLiteral("encontramo-nos às dez e meia no dia quinze de março"),
          QStringLiteral("o bilhete custou cinquenta euros, escreve para anna at example dot com")}},
        {QStringLiteral("nl"),
         {QStringLiteral("we zien elkaar om half elf op vijftien maart"),
          QStringLiteral("het kaartje kostte vijftig euro, schrijf naar anna at example dot com")}},
        {QStringLiteral("sv"),
         {QStringLiteral("vi ses halv elva den femtonde mars"),
          QStringLiteral("biljetten kostade femtio euro, skriv till anna at example dot com")}},
        {QStringLiteral("pl"),
         {QStringLiteral("spotkajmy się o wpół do jedenastej piętnastego marca"),
          QStringLiteral("bilet kosztował pięćdziesiąt euro, napisz do anna at example dot com")}},
        {QStringLiteral("ru"),
         {QStringLiteral("встретимся в половине одиннадцатого пятнадцатого марта"),
          QStringLiteral("билет стоил пятьдесят евро, напиши anna at example dot com")}},
        {QStringLiteral("tr"),
         {QStringLiteral("on beş martta saat on buçukta buluşalım"),
          QStringLiteral("bilet elli avroya mal oldu, anna at example dot com adresine yaz")}},
    };
    return s;
}

// Repeats the language's sentences in order until the text reaches at least 1 MiB of UTF-8.
// Counting bytes, not characters, gives Russian and English about the same amount of data,
// although Cyrillic letters take two bytes each.
QString megabyteOf(const QString& language)
{
    // Indexing a const QHash returns a copy, which this reference keeps alive. An unknown language
    // would give an empty list and a modulo by zero below, so every code listed in registerAll
    // needs an entry in samples().
    const QStringList& sentences = samples()[language];
    QString text;
    // The size is checked once per block of 256 sentences, because each check converts the whole
    // text. The result therefore overshoots 1 MiB by up to one block.
    for (int i = 0; text.toUtf8().size() < (1 << 20) || i == 0; ++i) {
        for (int j = 0; j < 256; ++j)
            text += sentences[(i * 256 + j) % sentences.size()] + QLatin1Char(j % 5 == 4 ? '\n' : ' ');
    }
    return text;
}

// Text and byte count are prepared before the loop, so only the chain itself is timed.
void runChain(benchmark::State& state, const QString& language, const sonatransform::TransformerSet& chain)
{
    const QString text = megabyteOf(language);
    const qint64 bytes = text.toUtf8().size();
    for (auto _ : state)
        benchmark::DoNotOptimize(Sonatransform::shared().run(text, chain, language, false));
    // The library divides this total by the elapsed time to report throughput, so it has to cover
    // all iterations, not one.
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Registers two benchmarks for each language, 22 in all, named like "voiceDefaults/de", so a
// filter can pick one chain or one language.
void registerAll()
{
    const char* languages[] = {"en", "de", "fr", "es", "it", "pt", "nl", "sv", "pl", "ru", "tr"};
    for (const char* code : languages) {
        const QString language = QString::fromLatin1(code);
        // The lambda runs later, from RunSpecifiedBenchmarks, when the loop's variables are gone.
        // It therefore captures the language by value.
        benchmark::RegisterBenchmark((std::string("voiceDefaults/") + code).c_str(), [language](benchmark::State& s) {
            runChain(s, language, catalogue::voiceDefaults());
        })->Unit(benchmark::kMillisecond);
        // Runs over the same text as the benchmark above, so the two rates for a language compare
        // the chains directly.
        benchmark::RegisterBenchmark((std::string("allFormatters/") + code).c_str(), [language](benchmark::State& s) {
            runChain(s, language, catalogue::allFormatters());
        })->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before RunSpecifiedBenchmarks, which runs only what is registered by then.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
