/*
 * Loads a bundle's models, decodes audio into phoneme tokens and prepares vocabularies that
 * correct a transcript against those tokens. Construction needs the acoustic model and its phoneme
 * vocabulary, while a failed language table or G2P model just leaves that feature off. decode and
 * detectLanguage return nothing until warmUp has run; prepare does not depend on it. prepare goes
 * through availableG2P and fillPronunciationCache, which take the same mutex again, so the mutex
 * must stay recursive. The PreparedVocabulary it returns shares the models by pointer, and its
 * applyAudio runs without the engine's lock.
 */
#include "Sonavocab/SonavocabAudioEngine.h"

#include "foundation/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace sonavocab {

// The base class is initialised before the member, so the message is built before the string is
// moved away.
SonavocabAudioEngine::LoadError::LoadError(QString bundleDirectory)
    : std::runtime_error("no acoustic model in " + bundleDirectory.toStdString())
    , bundleDirectory_(std::move(bundleDirectory))
{}

SonavocabAudioEngine::SonavocabAudioEngine(const QString& bundleDirectory, const QString& cacheDirectory,
                                           sonavra::ml::ComputeUnits computeUnits, bool allowsGPUFallback)
    : bundleDirectory_(bundleDirectory), computeUnits_(computeUnits), allowsGPUFallback_(allowsGPUFallback)
{
    // The bundle's compiled models are ONNX files; the grapheme-to-phoneme ones carry "g2p".
    QString acoustic;
    // Entries come sorted by name, so with several matching files the same one is picked on each
    // start.
    for (const QString& name : QDir(bundleDirectory).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.endsWith(QLatin1String(".onnx")) && !name.contains(QLatin1String("g2p"))) {
            acoustic = bundleDirectory + QLatin1Char('/') + name;
            break;
        }
    }
    if (acoustic.isEmpty())
        throw LoadError(bundleDirectory);
    sonavra::ml::MLModel network = sonavra::ml::MLModel::load(acoustic.toStdString(), {computeUnits, "acoustic model"});
    const QString vocabPath = bundleDirectory + QStringLiteral("/vocab.json");
    // One vocabulary serves both the model and the aligner built below, so they agree on token
    // ids. It is passed to the model without a move because it is needed again.
    PhonemeVocab vocab = PhonemeVocab::load(vocabPath);
    model_ = std::make_shared<const CoreMLWav2Vec2Model>(std::move(network), vocab);

    // Has to follow the model, whose vocabulary size is an argument here.
    costs_ = SubstitutionCosts::load(bundleDirectory + QStringLiteral("/phoneme_cost.u8"), model_->vocabSize());
    // A missing, unreadable or malformed table leaves languageID_ null, and detectLanguage then
    // returns no guess.
    try {
        const QString table = bundleDirectory + QStringLiteral("/phonotactic-ngrams.bin");
        if (QFile::exists(table))
            languageID_ = PhonotacticLanguageID::load(table);
    } catch (const std::exception&) {
        languageID_.reset();
    }
    // A load failure leaves g2p_ null, which prepare later reports as g2pUnavailable.
    try {
        g2p_ = G2PModel::load(bundleDirectory, computeUnits);
    } catch (const std::exception&) {
        g2p_.reset();
    }
    aligner_ = std::make_shared<const ForcedAligner>(vocab);
    ipaCacheURL_ = cacheDirectory + QStringLiteral("/ipa_cache.json");
}

const QSet<QString>& SonavocabAudioEngine::supportedLanguages()
{
    return G2PModel::supportedLanguages();
}

// "auto" is accepted in either case without being looked up in the set; other codes are normalised
// first, as prepare does.
bool SonavocabAudioEngine::supportsLanguage(const QString& code)
{
    return code.toLower() == QLatin1String("auto") || supportedLanguages().contains(G2PModel::normalizeLanguage(code));
}

// The control character marks where the language ends; without it "a" + "bc" and "ab" + "c" would
// share a key. The same keys are written to the cache file, so changing the format orphans saved
// entries.
QString SonavocabAudioEngine::ipaCacheKey(const QString& languageKey, const QString& word)
{
    return languageKey + QChar(0x0001) + word;
}

// Runs each model once on throwaway input, one window of silence for the acoustic model. Repeated
// calls return at once.
void SonavocabAudioEngine::warmUp()
{
    std::lock_guard guard(lock_);
    if (isWarm_)
        return;
    (void)model_->stream(std::vector<float>(size_t(CoreMLWav2Vec2Model::inputSamples), 0.0f), true);
    if (g2p_) {
        // Success is recorded so that availableG2P can skip its own probe. Failure is left
        // unrecorded, so that availableG2P still gets to try its fallback.
        const std::optional<QString> output = g2p_->phonemize(QStringLiteral("warmup"), QStringLiteral("en"));
        if (output && !output->isEmpty())
            g2pProducesOutput_ = true;
    }
    isWarm_ = true;
}

std::shared_ptr<const G2PModel> SonavocabAudioEngine::probe(const std::shared_ptr<const G2PModel>& model) const
{
    const std::optional<QString> output = model->phonemize(QStringLiteral("warmup"), QStringLiteral("en"));
    return output && !output->isEmpty() ? model : nullptr;
}

// Returns the G2P model once it has been seen to produce output, or null. The verdict has three
// states: unset means not yet probed, and true or false is final for this engine, so the probe and
// the reload are not repeated.
std::shared_ptr<const G2PModel> SonavocabAudioEngine::availableG2P()
{
    std::lock_guard guard(lock_);
    if (g2pProducesOutput_)
        return *g2pProducesOutput_ ? g2p_ : nullptr;
    if (!g2p_)
        return nullptr;
    if (probe(g2p_)) {
        g2pProducesOutput_ = true;
        return g2p_;
    }
    // A second load is tried when the caller allows it and the first did not already use these
    // units.
    if (allowsGPUFallback_ && computeUnits_ != sonavra::ml::ComputeUnits::cpuAndGPU) {
        std::shared_ptr<const G2PModel> reloaded;
        // A failed reload is treated like a failed probe: reloaded stays null and the negative
        // verdict is stored below.
        try {
            reloaded = G2PModel::load(bundleDirectory_, sonavra::ml::ComputeUnits::cpuAndGPU);
        } catch (const std::exception&) {
        }
        if (reloaded && probe(reloaded)) {
            // The replacement becomes the engine's model; holders of the earlier pointer keep that
            // one alive.
            g2p_ = reloaded;
            g2pProducesOutput_ = true;
            return g2p_;
        }
    }
    g2pProducesOutput_ = false;
    return nullptr;
}

DecodedAudio SonavocabAudioEngine::decode(const std::vector<float>& samples)
{
    std::lock_guard guard(lock_);
    if (!isWarm_)
        return {};
    return DecodedAudio{model_->stream(samples, true)};
}

std::optional<PhonotacticLanguageID::Guess> SonavocabAudioEngine::detectLanguage(
    const std::vector<float>& samples, const std::optional<QSet<QString>>& supported,
    const std::optional<QSet<QString>>& biased, float minEnergy)
{
    std::lock_guard guard(lock_);
    if (!isWarm_ || samples.empty() || !languageID_)
        return std::nullopt;
    // The root mean square gates the input before the model is run: samples 0.3 and -0.4 give
    // sqrt(0.25 / 2), about 0.35. A level equal to minEnergy passes. The empty check above keeps
    // the division valid.
    double sum = 0;
    for (float s : samples)
        sum += double(s) * double(s);
    if (std::sqrt(sum / double(samples.size())) < double(minEnergy))
        return std::nullopt;
    return languageID_->guess(model_->stream(samples, false).ids, supported, biased);
}

// Works on tokens that are already decoded, so it does not ask whether the engine is warm.
QList<AlignedWord> SonavocabAudioEngine::align(const DecodedAudio& audio, const QString& transcript,
                                               const QString& language)
{
    std::lock_guard guard(lock_);
    if (!aligner_ || audio.stream.ids.empty())
        return {};
    return aligner_->align(ForcedAligner::splitWords(transcript), audio.stream.ids, audio.stream.times, language);
}

// Adds pronunciations for words not yet cached under this language. Without a working G2P model it
// leaves the cache as it is.
void SonavocabAudioEngine::fillPronunciationCache(const QStringList& words, const QString& languageKey)
{
    std::lock_guard guard(lock_);
    const std::shared_ptr<const G2PModel> g2p = availableG2P();
    if (!g2p)
        return;
    QStringList missing;
    for (const QString& word : words) {
        if (!ipaCache_.contains(ipaCacheKey(languageKey, word)))
            missing.append(word);
    }
    // Forty missing words go as 16, 16 and 8. The file is written after each batch that yields
    // something, so an interruption loses the current batch at most.
    for (qsizetype start = 0; start < missing.size(); start += 16) {
        const QStringList batch = missing.mid(start, 16);
        const QList<std::optional<QStringList>> lists = g2p->pronunciations(batch, languageKey, 3);
        QHash<QString, QString> entries;
        for (qsizetype i = 0; i < batch.size(); ++i) {
            // value(i) gives an empty optional when the result is shorter than the batch, so
            // lists[i] is reached only for a valid index. Words without a pronunciation are not
            // stored and are tried again on the next call.
            if (lists.value(i) && !lists[i]->isEmpty())
                entries.insert(ipaCacheKey(languageKey, batch[i]), lists[i]->join(QLatin1Char('|')));
        }
        if (entries.isEmpty())
            continue;
        ipaCache_.insert(entries);
        // The file is rewritten from the whole map, not just this batch, which is why prepare
        // reads the saved entries first. If it cannot be opened, the new entries still serve from
        // memory.
        QJsonObject object;
        for (auto it = ipaCache_.cbegin(); it != ipaCache_.cend(); ++it)
            object.insert(it.key(), it.value());
        QSaveFile file(ipaCacheURL_);
        if (file.open(QIODevice::WriteOnly)) {
            sonavra::writeWhole(file, QJsonDocument(object).toJson(QJsonDocument::Compact));
        }
    }
}

// Checks run in a fixed order and the first that fails sets the status. audioVocab is filled in
// only on the ready path, so hasNeedles is false after the early returns, though textVocab and the
// aligner are already set by then.
PreparedVocabulary SonavocabAudioEngine::prepare(const QStringList& vocabulary, const QString& languageId,
                                                 const QSet<QString>& commonWords)
{
    std::lock_guard guard(lock_);
    PreparedVocabulary prepared;
    prepared.textVocab = std::make_shared<const Vocabulary>(vocabulary);
    prepared.aligner = aligner_;
    prepared.languageKey = G2PModel::normalizeLanguage(languageId);
    using Kind = PreparedVocabulary::Status::Kind;
    if (vocabulary.isEmpty()) {
        prepared.status.kind = Kind::emptyVocabulary;
        return prepared;
    }
    if (!supportedLanguages().contains(prepared.languageKey)) {
        prepared.status = {Kind::unsupportedLanguage, prepared.languageKey, 0, 0};
        return prepared;
    }
    // Comes before the cache is consulted, so saved pronunciations alone do not make a vocabulary
    // ready.
    if (!availableG2P()) {
        prepared.status.kind = Kind::g2pUnavailable;
        return prepared;
    }
    if (!ipaCacheLoaded_) {
        // Set before the read, so a missing or malformed file is tried once per engine.
        ipaCacheLoaded_ = true;
        QFile file(ipaCacheURL_);
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
            if (document.isObject()) {
                const QJsonObject object = document.object();
                QHash<QString, QString> loaded;
                bool allStrings = true;
                // A single value that is not a string rejects the whole file, and the map in
                // memory stays as it was.
                for (auto it = object.begin(); it != object.end() && allStrings; ++it) {
                    allStrings = it.value().isString();
                    loaded.insert(it.key(), it.value().toString());
                }
                if (allStrings)
                    ipaCache_ = loaded;
            }
        }
    }
    fillPronunciationCache(vocabulary, prepared.languageKey);
    QList<QPair<QString, QString>> pairs;
    for (const QString& word : vocabulary) {
        const auto found = ipaCache_.constFind(ipaCacheKey(prepared.languageKey, word));
        if (found != ipaCache_.cend())
            pairs.append({word, *found});
    }
    // At least half the words need a pronunciation: of five, two give 4 < 5 and stop here, while
    // three give 6 and go on. Doubling avoids rounding in an integer division.
    if (2 * pairs.size() < vocabulary.size()) {
        prepared.status = {Kind::cacheIncomplete, QString(), int(pairs.size()), int(vocabulary.size())};
        return prepared;
    }
    KeywordSpotterConfig config;
    config.protectedEligibility = true;
    config.commonWords = commonWords;
    prepared.audioVocab = std::make_shared<const AudioVocabulary>(model_, pairs, config, costs_);
    prepared.status.kind = Kind::ready;
    return prepared;
}

namespace {

// The text pass over the fused segments, applied once to their joined text so that the
// correction's text and its segments agree: each replacement lands in the segment where it
// starts, and segments it reaches into are merged into that one.
QList<TranscriptSegment> passSegments(const QList<TranscriptSegment>& segments, const QList<Replacement>& replacements,
                                      QString* joinedOut)
{
    QString joined;
    // These offsets index the original joined text, as the replacements do, and are not adjusted
    // while segments are edited.
    QList<qsizetype> starts;
    for (const TranscriptSegment& segment : segments) {
        starts.append(joined.size());
        joined += segment.text;
    }
    QList<TranscriptSegment> out = segments;
    QList<bool> merged(segments.size(), false);
    // Walking backwards keeps the offsets of the replacements still to come valid, since edits so
    // far lie behind them. This relies on the list being ordered by start and free of overlaps.
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it) {
        qsizetype first = 0;
        while (first + 1 < starts.size() && starts[first + 1] <= it->start)
            ++first;
        // The strict comparison keeps a replacement that ends on a boundary out of the next
        // segment. With starts 0, 3 and 5, the range 3 to 5 stays in the second segment, while 4
        // to 6 reaches the third.
        qsizetype last = first;
        while (last + 1 < starts.size() && starts[last + 1] < it->end)
            ++last;
        QString text;
        // Reads the edited texts, so a later replacement in the last segment survives the merge.
        // For "ab ", "cd", "ef" and "X" over 4 to 6, the second segment becomes "cXf" and the
        // third is marked as merged.
        for (qsizetype k = first; k <= last; ++k)
            text += out[k].text;
        const qsizetype offset = it->start - starts[first];
        text.replace(offset, it->end - it->start, it->text);
        out[first].text = text;
        // The merged segment takes over the end time of the last one it absorbed.
        out[first].end = out[last].end;
        for (qsizetype k = first + 1; k <= last; ++k)
            merged[k] = true;
    }
    QList<TranscriptSegment> kept;
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (!merged[k])
            kept.append(out[k]);
    }
    if (joinedOut) {
        joinedOut->clear();
        for (const TranscriptSegment& segment : kept)
            *joinedOut += segment.text;
    }
    return kept;
}

} // namespace

// Fuses the audio matches into timed segments first, then applies the text replacements to the
// fused result. It reads just this object's own members and its arguments.
std::optional<Correction> PreparedVocabulary::applyAudio(const DecodedAudio& audio, const QString& transcript,
                                                         const std::optional<QList<TranscriptSegment>>& segments) const
{
    if (!audioVocab || audio.stream.ids.empty())
        return std::nullopt;
    QList<TranscriptSegment> timed;
    // The caller's segments take precedence; otherwise the transcript's words are timed by
    // aligning them to the decoded tokens.
    if (segments && !segments->isEmpty()) {
        timed = *segments;
    } else {
        if (!aligner)
            return std::nullopt;
        for (const AlignedWord& word :
             aligner->align(ForcedAligner::splitWords(transcript), audio.stream.ids, audio.stream.times, languageKey))
            timed.append(TranscriptSegment{word.text, float(word.start), float(word.end)});
    }
    if (timed.isEmpty())
        return std::nullopt;

    // The text pass runs here, once, over the fused segments, rather than separately over the
    // text and each segment.
    const AudioVocabulary::Result result = audioVocab->run(audio.stream, transcript, timed, languageKey, nullptr, 83);
    // Must be joined exactly as passSegments joins, without separators, because the replacement
    // offsets point into this string.
    QString fusedJoined;
    for (const TranscriptSegment& segment : result.segments)
        fusedJoined += segment.text;
    const QList<Replacement> replacements = textVocab ? textVocab->replacements(fusedJoined, 83) : QList<Replacement>{};
    QString passed;
    Correction correction;
    for (TranscriptSegment segment : passSegments(result.segments, replacements, &passed)) {
        // Trimming waits until the replacements are placed, as their offsets count the spaces. It
        // alters a copy, so the spacing in passed is kept.
        segment.text = segment.text.trimmed();
        correction.segments.append(segment);
    }
    for (const Replacement& r : replacements)
        correction.textSwaps.append({fusedJoined.mid(r.start, r.end - r.start), r.text});
    correction.text = passed;
    // Restores a leading space that the transcript had and the corrected text lost.
    if (transcript.startsWith(QLatin1Char(' ')) && !correction.text.startsWith(QLatin1Char(' ')))
        correction.text.prepend(QLatin1Char(' '));
    for (const TranscriptFusion::Swap& swap : result.swaps) {
        // A swap takes the score of the first hit with the same keyword starting less than 0.05 s
        // away: a hit at 1.02 s matches a swap at 1.00 s, one at 1.06 s does not. Without a match
        // the score stays -1.
        float score = -1.0f;
        for (const KeywordHit& hit : result.hits) {
            if (hit.keyword == swap.keyword && std::abs(hit.startSeconds - swap.startSeconds) < 0.05) {
                score = hit.score;
                break;
            }
        }
        correction.swaps.append(
            Correction::Swap{swap.original, swap.keyword, swap.startSeconds, swap.endSeconds, score});
    }
    return correction;
}

} // namespace sonavocab
