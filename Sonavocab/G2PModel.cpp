/*
 * Spells written words as phonemes with an encoder that runs once per batch and a decoder that
 * runs once per output position. Each word is prefixed with its language key and laid out as byte
 * ids in fixed 16 by 32 arrays, and the decoder then extends its output id by id. phonemizeBatch
 * goes through decodeGreedy and gives one string per word; pronunciations goes through decodeBeams
 * and rankBeams and can give several. Both return absent results for a language outside
 * supportedLanguages, and both hold one process-wide lock from the encoder run to the last decoder
 * step.
 */
#include "Sonavocab/G2PModel.h"

#include "Sonavocab/JapaneseReading.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace sonavocab {

using sonavra::ml::DataType;
using sonavra::ml::MultiArray;

namespace {

constexpr int32_t endId = 1;
// Exclusive upper bound of the ids considered: the byte values shifted by 3 end at 255 + 3 = 258.
// A decoder with a wider last axis has its further ids ignored.
constexpr int64_t vocabularyLimit = 259;

// The shape is fixed, so a batch with fewer prompts than rows still sends all 16 rows; the
// decoding loops simply never read the spare ones.
MultiArray makeInputArray()
{
    return MultiArray({G2PModel::rows, G2PModel::positions}, DataType::int32);
}

// The prompt's bytes as ids (byte + 3), the end id after them, cut to 32 positions.
void encodePrompt(const QString& prompt, MultiArray& ids, MultiArray& mask, int row)
{
    const QByteArray bytes = prompt.toUtf8();
    std::vector<int32_t> encoded;
    // The cast through uint8_t matters where char is signed: byte 0xC3 must become 195 + 3 = 198,
    // not -61 + 3.
    for (char b : bytes)
        encoded.push_back(int32_t(uint8_t(b)) + 3);
    encoded.push_back(endId);
    // A prompt of 32 or more bytes fills every position, and the end id is then cut off with the
    // rest.
    const size_t count = std::min<size_t>(encoded.size(), G2PModel::positions);
    for (size_t p = 0; p < count; ++p) {
        // Rows lie one after another, so row 2, position 5 is element 2 * 32 + 5 = 69. The mask
        // gets a 1 at the same element to mark it as used.
        ids.typed<int32_t>()[size_t(row) * G2PModel::positions + p] = encoded[p];
        mask.typed<int32_t>()[size_t(row) * G2PModel::positions + p] = 1;
    }
}

QString fromBytes(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes); // invalid sequences become U+FFFD
}

// A copy of one decoder output with its layout, so that the search loops can read single scores by
// row, position and id.
struct Logits
{
    std::vector<float> values;
    std::vector<int64_t> shape, strides;
    int64_t V = 0;

    // Uses the first and the last two strides, so any axes between them are read at index 0. With
    // two axes, row and position share one stride.
    float at(int64_t row, int64_t position, int64_t id) const
    {
        const size_t n = shape.size();
        const int64_t index = row * strides[0] + position * strides[n - 2] + id * strides[n - 1];
        // A logits array smaller than the prompt rows and positions reads as "no preference".
        if (index < 0 || index >= int64_t(values.size()))
            return -std::numeric_limits<float>::infinity();
        return values[size_t(index)];
    }
};

// Gives nothing when the output is absent, has fewer than two axes or holds integers; the decoding
// loops treat that like a failed prediction and stop.
std::optional<Logits> logitsOf(const std::map<std::string, MultiArray>& outputs)
{
    const auto found = outputs.find("logits");
    if (found == outputs.end())
        return std::nullopt;
    const MultiArray& array = found->second;
    if (array.shape().size() < 2 || array.dataType() == DataType::int32 || array.dataType() == DataType::int64)
        return std::nullopt;
    Logits logits{array.floats(), array.shape(), array.strides(), 0};
    logits.V = std::min(logits.shape.back(), vocabularyLimit);
    return logits;
}

std::optional<MultiArray> encode(const sonavra::ml::MLModel& encoder, const MultiArray& ids, const MultiArray& mask)
{
    // A runtime error becomes an absent result here, so a failed prediction reaches the caller as
    // empty output and not as an exception.
    try {
        auto outputs = encoder.predict({{"input_ids", ids}, {"attention_mask", mask}});
        const auto found = outputs.find("encoder_hidden_states");
        if (found == outputs.end())
            return std::nullopt;
        return found->second;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The whole prefix is passed in at each step; no decoder state is carried from one call to the
// next in this code.
std::optional<Logits> decode(const sonavra::ml::MLModel& decoder, const MultiArray& prefix, const MultiArray& hidden,
                             const MultiArray& mask)
{
    try {
        return logitsOf(decoder.predict(
            {{"decoder_input_ids", prefix}, {"encoder_hidden_states", hidden}, {"encoder_attention_mask", mask}}));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> findModelFile(const QString& directory, const QString& role)
{
    // Sorting by name makes the choice repeatable when several entries match. Directories are
    // listed too, so a match need not be a plain file.
    for (const QString& name : QDir(directory).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.endsWith(QLatin1String(".onnx")) && name.contains(QLatin1String("g2p")) && name.contains(role))
            return directory + QLatin1Char('/') + name;
    }
    return std::nullopt;
}

// The runtime's sessions are not synchronised; one prediction of this model at a time.
std::mutex& predicting()
{
    // The static is created on first use and shared by the whole process, so two G2PModel objects
    // also wait for each other.
    static std::mutex lock;
    return lock;
}

} // namespace

// The base class is initialised before directory_, so the message is built from the string before
// it is moved away.
G2PModel::LoadError::LoadError(QString directory)
    : std::runtime_error("grapheme-to-phoneme models missing in " + directory.toStdString())
    , directory_(std::move(directory))
{}

std::shared_ptr<const G2PModel> G2PModel::load(const QString& bundleDirectory, sonavra::ml::ComputeUnits units)
{
    // Both names are looked up before either model is loaded, so a bundle that lacks one half
    // fails without the cost of loading the other.
    const std::optional<QString> encoder = findModelFile(bundleDirectory, QStringLiteral("encoder"));
    const std::optional<QString> decoder = findModelFile(bundleDirectory, QStringLiteral("decoder"));
    if (!encoder || !decoder)
        throw LoadError(bundleDirectory);
    return std::make_shared<const G2PModel>(*encoder, *decoder, units);
}

G2PModel::G2PModel(const QString& encoderPath, const QString& decoderPath, sonavra::ml::ComputeUnits units)
    : encoder_(sonavra::ml::MLModel::load(encoderPath.toStdString(), {units, "g2p encoder"}))
    , decoder_(sonavra::ml::MLModel::load(decoderPath.toStdString(), {units, "g2p decoder"}))
{}

const QSet<QString>& G2PModel::supportedLanguages()
{
    // These are keys as normalizeLanguage returns them. That is why "nb" and "nn" are not listed:
    // they have become "no" by the time of the lookup.
    static const QSet<QString> keys{"af", "am", "ar", "az", "be", "bg", "bn", "bs", "ca", "cs", "cy",  "da", "de",
                                    "el", "en", "es", "et", "eu", "fa", "fi", "fr", "he", "hi", "hr",  "hu", "hy",
                                    "id", "is", "it", "ja", "ka", "kk", "ko", "lt", "lv", "mi", "mk",  "ms", "mt",
                                    "my", "nl", "no", "pl", "pt", "ro", "ru", "sd", "sk", "sl", "sq",  "sr", "sv",
                                    "sw", "ta", "th", "tk", "tr", "tt", "uk", "ur", "uz", "vi", "yue", "zh"};
    return keys;
}

QString G2PModel::normalizeLanguage(const QString& tag)
{
    const QString lowered = tag.toLower();
    // A take in automatic language is corrected as English, as are all English variants.
    if (lowered == QLatin1String("auto") || lowered.startsWith(QLatin1String("en")))
        return QStringLiteral("en");
    // Empty pieces are skipped, so "pt_BR" gives "pt" and "-zh" gives "zh". A tag with no piece at
    // all is returned as it is and then fails the lookup in supportedLanguages.
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QStringList pieces = lowered.split(separators, Qt::SkipEmptyParts);
    const QString key = pieces.isEmpty() ? lowered : pieces.first();
    // The system names Norwegian Bokmål and Nynorsk; the engine's tables file Norwegian as "no".
    if (key == QLatin1String("nb") || key == QLatin1String("nn"))
        return QStringLiteral("no");
    return key;
}

// Builds the text the encoder sees: "Café" with key "fr" becomes "<fr>: café". With a two-letter
// key the prefix takes 6 bytes and the end id one position, which leaves 25 bytes for the word
// before encodePrompt cuts it.
QString G2PModel::prompt(const QString& word, const QString& key)
{
    QString prepared = word;
    if (key == QLatin1String("ja")) {
        const QString reading = JapaneseReading::hiragana(word);
        // When no reading is found, the word goes in as written.
        if (!reading.isEmpty())
            prepared = reading;
    }
    return QLatin1Char('<') + key + QStringLiteral(">: ") + prepared.toLower();
}

std::optional<QString> G2PModel::phonemize(const QString& word, const QString& language) const
{
    return phonemizeBatch({word}, language).value(0);
}

// Gives one entry per word, in input order. An absent entry means the language is not supported;
// in a supported language a failed prediction shows up as a present but empty string.
QList<std::optional<QString>> G2PModel::phonemizeBatch(const QStringList& words, const QString& language) const
{
    QList<std::optional<QString>> results(words.size());
    const QString key = normalizeLanguage(language);
    if (!supportedLanguages().contains(key))
        return results;
    // Words go through in groups of at most 16: 40 words make batches of 16, 16 and 8.
    for (qsizetype start = 0; start < words.size(); start += rows) {
        QStringList prompts;
        for (qsizetype i = start; i < std::min<qsizetype>(start + rows, words.size()); ++i)
            prompts.append(prompt(words[i], key));
        const QStringList decoded = decodeGreedy(prompts);
        for (qsizetype i = 0; i < prompts.size(); ++i)
            results[start + i] = decoded.value(i);
    }
    return results;
}

// Takes the highest-scoring id at each position for up to 16 prompts at once, prompt i in row i.
// More prompts than rows would write past the arrays, so the caller has to split them.
QStringList G2PModel::decodeGreedy(const QStringList& prompts) const
{
    const int n = int(prompts.size());
    MultiArray ids = makeInputArray(), mask = makeInputArray();
    for (int i = 0; i < n; ++i)
        encodePrompt(prompts[i], ids, mask, i);
    // Taken after the prompts are laid out, so only the model runs are serialised. encode and
    // decode do not lock by themselves.
    std::lock_guard guard(predicting());
    const std::optional<MultiArray> hidden = encode(encoder_, ids, mask);
    if (!hidden)
        return QStringList(n, QString());
    MultiArray prefix = makeInputArray();
    std::vector<bool> finished(static_cast<size_t>(n), false);
    std::vector<QByteArray> bytes(static_cast<size_t>(n));
    // Step s reads the scores at position s and writes the chosen id to s + 1, so the last step,
    // 30, fills the last position, 31.
    for (int s = 0; s < positions - 1; ++s) {
        const std::optional<Logits> logits = decode(decoder_, prefix, *hidden, mask);
        // The bytes decoded before a failure are kept and returned.
        if (!logits)
            break;
        for (int j = 0; j < n; ++j) {
            if (finished[size_t(j)])
                continue;
            // Starting from the lowest finite value means that minus infinity and NaN never win;
            // if nothing wins, t stays 0, which adds no byte. On equal scores the lower id is
            // kept.
            float best = -std::numeric_limits<float>::max();
            int32_t t = 0;
            for (int64_t id = 0; id < logits->V; ++id) {
                const float v = logits->at(j, s, id);
                if (v > best) {
                    best = v;
                    t = int32_t(id);
                }
            }
            // A finished row gets no further ids, but it stays in the arrays until the other rows
            // end as well.
            if (t == endId) {
                finished[size_t(j)] = true;
                continue;
            }
            // Id 100 gives byte 97, the letter 'a'. Ids 0 and 2 add no text, yet still go into the
            // prefix.
            if (t >= 3 && t <= 258)
                bytes[size_t(j)].append(char(t - 3));
            prefix.typed<int32_t>()[size_t(j) * positions + size_t(s) + 1] = t;
        }
        if (std::all_of(finished.begin(), finished.end(), [](bool f) { return f; }))
            break;
    }
    QStringList out;
    // Text is made only from the complete byte string, because a character such as "ɪ" takes two
    // bytes and so two steps.
    for (const QByteArray& b : bytes)
        out.append(fromBytes(b));
    return out;
}

// An entry is absent when the language is not supported or when no non-empty string survives the
// ranking in rankBeams.
QList<std::optional<QStringList>> G2PModel::pronunciations(const QStringList& words, const QString& language,
                                                           int limit) const
{
    QList<std::optional<QStringList>> results(words.size());
    const QString key = normalizeLanguage(language);
    if (!supportedLanguages().contains(key))
        return results;
    // Each word takes four rows, one per beam, so 16 rows hold 4 words. The divisor must match the
    // beam count in decodeBeams.
    constexpr int perBatch = rows / 4;
    for (qsizetype start = 0; start < words.size(); start += perBatch) {
        QStringList prompts;
        for (qsizetype i = start; i < std::min<qsizetype>(start + perBatch, words.size()); ++i)
            prompts.append(prompt(words[i], key));
        const QList<QStringList> decoded = decodeBeams(prompts, limit);
        for (qsizetype i = 0; i < prompts.size(); ++i) {
            if (!decoded.value(i).isEmpty())
                results[start + i] = decoded[i];
        }
    }
    return results;
}

namespace {

// One hypothesis of the beam search. Its score is the sum of its ids' log probabilities; minus
// infinity marks an unused slot, and done means the end id has been chosen.
struct Beam
{
    // The leading 0 fills position 0 of the prefix and is no output, so size() - 1 is the number
    // of decoded ids.
    std::vector<int32_t> tokens{0};
    float logProb = 0;
    bool done = false;

    bool dead() const { return logProb == -std::numeric_limits<float>::infinity(); }
    bool live() const { return !done && !dead(); }
};

QStringList rankBeams(std::vector<Beam> beams, int limit)
{
    std::vector<Beam> kept;
    for (const Beam& beam : beams) {
        if (!std::isinf(beam.logProb) && !std::isnan(beam.logProb))
            kept.push_back(beam);
    }
    // Dividing by the number of decoded ids keeps longer strings comparable: -2.0 over 4 ids gives
    // -0.5 and ranks above -1.5 over 2 ids, which gives -0.75.
    auto normalised = [](const Beam& b) { return b.logProb / float(std::max<size_t>(b.tokens.size() - 1, 1)); };
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const Beam& a, const Beam& b) { return normalised(a) > normalised(b); });
    QStringList out;
    for (const Beam& beam : kept) {
        QByteArray bytes;
        for (int32_t t : beam.tokens) {
            if (t == endId)
                break;
            if (t >= 3 && t <= 258)
                bytes.append(char(t - 3));
        }
        const QString text = fromBytes(bytes);
        // Different id sequences can spell the same text, since some ids add no byte; only the
        // best ranked one is kept.
        if (text.isEmpty() || out.contains(text))
            continue;
        out.append(text);
        if (out.size() >= limit)
            break;
    }
    return out;
}

} // namespace

// Beam search with four beams per prompt, where beam b of prompt i owns row 4 * i + b in each
// array. All four rows hold the same prompt, so the encoder output lines up with the beam rows. At
// most 4 prompts fit.
QList<QStringList> G2PModel::decodeBeams(const QStringList& prompts, int limit) const
{
    const int n = int(prompts.size());
    MultiArray ids = makeInputArray(), mask = makeInputArray();
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < 4; ++b)
            encodePrompt(prompts[i], ids, mask, 4 * i + b);
    std::lock_guard guard(predicting());
    const std::optional<MultiArray> hidden = encode(encoder_, ids, mask);
    if (!hidden)
        return QList<QStringList>(n);

    std::vector<std::vector<Beam>> beams(static_cast<size_t>(n));
    for (auto& prompt : beams) {
        prompt.assign(4, Beam{});
        // Only the first beam starts alive. Four equal beams would propose the same ids four
        // times; the first step fills the other slots with different ids.
        for (int b = 1; b < 4; ++b)
            prompt[size_t(b)].logProb = -std::numeric_limits<float>::infinity();
    }
    auto anyLive = [](const std::vector<Beam>& prompt) {
        return std::any_of(prompt.begin(), prompt.end(), [](const Beam& b) { return b.live(); });
    };
    MultiArray prefix = makeInputArray();
    for (int step = 0; step < positions - 1; ++step) {
        if (std::none_of(beams.begin(), beams.end(), anyLive))
            break;
        // The prefix is rebuilt at each step because a row may now hold a beam that grew out of
        // another row. Clearing it first removes ids left by a longer beam.
        prefix.zero();
        for (int i = 0; i < n; ++i)
            for (int b = 0; b < 4; ++b) {
                const std::vector<int32_t>& tokens = beams[size_t(i)][size_t(b)].tokens;
                for (size_t p = 0; p < std::min<size_t>(tokens.size(), positions); ++p)
                    prefix.typed<int32_t>()[size_t(4 * i + b) * positions + p] = tokens[p];
            }
        const std::optional<Logits> logits = decode(decoder_, prefix, *hidden, mask);
        // The beams as they stand are still ranked, including unfinished ones.
        if (!logits)
            break;
        const int64_t V = logits->V;
        for (int i = 0; i < n; ++i) {
            std::vector<Beam>& prompt = beams[size_t(i)];
            if (!anyLive(prompt))
                continue;
            struct Candidate
            {
                float score;
                int beam;
                int32_t token;
                bool finished;
            };
            std::vector<Candidate> candidates;
            for (int b = 0; b < 4; ++b) {
                const Beam& beam = prompt[size_t(b)];
                if (beam.dead())
                    continue;
                if (beam.done) {
                    // A finished beam competes with its score unchanged and can still be pushed
                    // out by better ones. Its id 0 is a filler that the finished flag keeps from
                    // being appended.
                    candidates.push_back({beam.logProb, b, 0, true});
                    continue;
                }
                if (V == 0)
                    continue;
                // The scores for the next id stand at the position of the beam's last id.
                const int64_t position = std::min<int64_t>(int64_t(beam.tokens.size()) - 1, positions - 1);
                // Turns scores into log probabilities. Subtracting the maximum first keeps exp
                // from overflowing: for 1000 and 999 the sum is 1 + 0.368, the normaliser
                // 1000.313, and the results are -0.313 and -1.313.
                float m = -std::numeric_limits<float>::max();
                for (int64_t t = 0; t < V; ++t)
                    m = std::max(m, logits->at(4 * i + b, position, t));
                float s = 0;
                for (int64_t t = 0; t < V; ++t)
                    s += std::exp(logits->at(4 * i + b, position, t) - m);
                const float lse = m + std::log(s);
                for (int64_t t = 0; t < V; ++t)
                    candidates.push_back(
                        {beam.logProb + (logits->at(4 * i + b, position, t) - lse), b, int32_t(t), false});
            }
            // The best four are chosen across all beams of the prompt, so they may share one
            // parent. Ties keep beam order, then id order.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
            std::vector<Beam> next;
            for (size_t c = 0; c < std::min<size_t>(candidates.size(), 4); ++c) {
                const Candidate& candidate = candidates[c];
                // Copied and not moved, because several candidates can continue the same beam.
                Beam beam = prompt[size_t(candidate.beam)];
                if (!candidate.finished) {
                    beam.tokens.push_back(candidate.token);
                    beam.logProb = candidate.score;
                    beam.done = candidate.token == endId;
                }
                next.push_back(std::move(beam));
            }
            // Dead beams fill the list up to four, as the loops above index four beams without
            // checking.
            while (next.size() < 4) {
                Beam dead;
                dead.logProb = -std::numeric_limits<float>::infinity();
                next.push_back(dead);
            }
            prompt = std::move(next);
        }
    }
    QList<QStringList> out;
    for (const auto& prompt : beams)
        out.append(rankBeams(prompt, limit));
    return out;
}

} // namespace sonavocab
