/*
 * Reads per-language phoneme n-gram counts from a binary table and scores a sequence of phoneme
 * ids against each language. A table file goes from load to parse, which walks it with Reader and
 * throws LoadError at the first malformed value, so a partly filled table is never returned. For
 * each candidate language, guess averages log probabilities over the ids and turns the lead of the
 * best score into a confidence. Both parse and guess build their hash keys with key(), so a change
 * to the packing has to serve both.
 */
#include "Sonavocab/PhonotacticLanguageID.h"

#include "Sonavocab/BundleLimits.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace sonavocab {

namespace {

// A forward cursor over little-endian bytes. It keeps a pointer into the caller's array without
// owning it, so the array must outlive the reader. pos_ never passes size_, because reads call
// need before advancing.
class Reader
{
public:
    explicit Reader(const QByteArray& data)
        : data_(reinterpret_cast<const uint8_t*>(data.constData())), size_(size_t(data.size()))
    {}

    void need(size_t count) const
    {
        // Comparing with the bytes left, rather than testing pos_ + count, keeps a huge count from
        // wrapping around.
        if (count > size_ - pos_)
            throw PhonotacticLanguageID::LoadError(QStringLiteral("truncated"));
    }
    uint8_t byte()
    {
        need(1);
        return data_[pos_++];
    }
    uint16_t u16()
    {
        need(2);
        const uint16_t value = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return value;
    }
    double f64()
    {
        need(8);
        uint64_t bits = 0;
        // Going from the last byte to the first makes the stored order little-endian whatever the
        // host is.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | data_[pos_ + size_t(i)];
        pos_ += 8;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Unsigned LEB128; bits beyond the 64th are dropped.
    uint64_t varint()
    {
        uint64_t value = 0;
        int shift = 0;
        while (true) {
            // Each byte carries seven bits, lowest group first, and its top bit says that more
            // follow: 0xAC 0x02 gives 44 + (2 << 7) = 300. Input that ends in mid-number throws
            // from byte().
            const uint8_t b = byte();
            if (shift < 64)
                value |= uint64_t(b & 0x7f) << shift;
            shift += 7;
            if (!(b & 0x80))
                return value;
        }
    }
    // A count or length: below 2^63.
    int64_t value()
    {
        const uint64_t v = varint();
        if (v > uint64_t(std::numeric_limits<int64_t>::max()))
            throw PhonotacticLanguageID::LoadError(QStringLiteral("value out of range"));
        return int64_t(v);
    }
    QByteArray bytes(size_t count)
    {
        need(count);
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(count));
        pos_ += count;
        return out;
    }
    size_t remaining() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

// The leading 1 keeps lengths apart: {5} packs to 0x10005 and {0, 5} to 0x100000005, while an
// empty context gives 1. Three symbols take 49 bits; with four, the leading 1 would be shifted
// out.
uint64_t PhonotacticLanguageID::key(const uint16_t* symbols, int count)
{
    uint64_t k = 1;
    for (int i = 0; i < count; ++i)
        k = (k << 16) | symbols[i];
    return k;
}

std::shared_ptr<const PhonotacticLanguageID> PhonotacticLanguageID::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    // Checked before readAll so that an oversized file is not pulled into memory.
    if (file.size() > limits::maxFileBytes)
        throw LoadError(QStringLiteral("table too large"));
    return parse(file.readAll());
}

std::shared_ptr<const PhonotacticLanguageID> PhonotacticLanguageID::parse(const QByteArray& data)
{
    Reader in(data);
    const QByteArray magic = in.bytes(std::min<size_t>(4, in.remaining()));
    if (magic.size() < 4)
        throw LoadError(QStringLiteral("truncated"));
    const QString wrong = QStringLiteral("not a v2 order-3 table");
    if (magic != QByteArrayLiteral("PHL1"))
        throw LoadError(wrong);
    if (in.byte() != 2)
        throw LoadError(wrong);
    // The order has to be 3 because the count arrays, the gram buffer and the weights in guess are
    // sized for it.
    if (in.byte() != 3)
        throw LoadError(wrong);
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<PhonotacticLanguageID> table(new PhonotacticLanguageID);
    table->addK_ = in.f64();
    // Zero is allowed; guess then skips contexts whose denominator comes out as zero.
    if (!std::isfinite(table->addK_) || table->addK_ < 0)
        throw LoadError(QStringLiteral("smoothing constant out of range"));
    const uint16_t languages = in.u16();
    for (uint16_t l = 0; l < languages; ++l) {
        const uint8_t nameLength = in.byte();
        const QString code = QString::fromUtf8(in.bytes(nameLength));
        LanguageModel model;
        model.vocabSize = in.u16();
        // It still has to be read, to bring the cursor to the symbol count.
        in.varint(); // a count the guess does not use
        const uint8_t symbolCount = in.byte();
        std::vector<uint16_t> symbols(symbolCount);
        for (uint16_t& s : symbols)
            s = in.u16();
        // Grams are stored as one-byte indices into this language's symbol list, and are
        // translated here to the 16-bit symbols that guess looks up.
        auto symbol = [&](uint8_t index) {
            if (index >= symbols.size())
                throw LoadError(QStringLiteral("symbol index out of range"));
            return symbols[index];
        };
        // For order k, a group is a context of k - 1 symbols followed by entries of last symbol
        // and count. Context (a, b) with entries c:3 and d:1 stores counts 3 and 1 and a context
        // total of 4. For k = 1 the context is empty, so its total sits under key 1.
        for (int k = 1; k <= 3; ++k) {
            const int64_t groups = in.value();
            for (int64_t g = 0; g < groups; ++g) {
                uint16_t gram[3];
                for (int c = 0; c < k - 1; ++c)
                    gram[c] = symbol(in.byte());
                const int64_t entries = in.value();
                int64_t total = 0;
                for (int64_t e = 0; e < entries; ++e) {
                    gram[k - 1] = symbol(in.byte());
                    const int64_t count = in.value();
                    // Single counts fit in int64_t, but their sum may not, and signed overflow is
                    // undefined.
                    if (__builtin_add_overflow(total, count, &total))
                        throw LoadError(QStringLiteral("value out of range"));
                    model.counts[size_t(k - 1)].insert(key(gram, k), count);
                }
                model.contextTotals[size_t(k - 1)].insert(key(gram, k - 1), total);
            }
        }
        table->models_.insert(code, std::move(model));
    }
    return table;
}

std::optional<PhonotacticLanguageID::Guess> PhonotacticLanguageID::guess(
    const std::vector<int64_t>& ids, const std::optional<QSet<QString>>& supported,
    const std::optional<QSet<QString>>& biased) const
{
    // An absent supported set admits every language in the table, while an empty one admits none
    // and yields no guess.
    QStringList candidates;
    for (auto it = models_.cbegin(); it != models_.cend(); ++it) {
        if (!supported || supported->contains(it.key()))
            candidates.append(it.key());
    }
    if (candidates.isEmpty() || ids.empty())
        return std::nullopt;

    static constexpr double weights[3] = {0.05, 0.55, 0.4}; // unigram, bigram, trigram
    std::vector<uint16_t> x(ids.size());
    // Ids are cut to their low 16 bits to match the table's symbols, so 65537 becomes 1.
    for (size_t t = 0; t < ids.size(); ++t)
        x[t] = uint16_t(uint64_t(ids[t]) & 0xffff);

    struct Scored
    {
        QString language;
        double score;
    };
    std::vector<Scored> scored;
    for (const QString& language : candidates) {
        // The const operator[] returns a copy whose hashes share their data; the reference keeps
        // that copy alive for this pass.
        const LanguageModel& model = models_[language];
        double sum = 0;
        for (size_t t = 0; t < x.size(); ++t) {
            double p = 0;
            // The first position has a unigram alone and the second adds a bigram. The weights of
            // absent orders are not redistributed.
            for (int k = 1; k <= 3 && size_t(k) <= t + 1; ++k) {
                const uint16_t* gram = x.data() + (t + 1 - size_t(k));
                const double c = double(model.counts[size_t(k - 1)].value(key(gram, k), 0));
                const double ctx = double(model.contextTotals[size_t(k - 1)].value(key(gram, k - 1), 0));
                // With count 3, context total 10, addK_ 0.5 and 20 vocabulary symbols, the
                // estimate is 3.5 / 20 = 0.175; an unseen gram in that context gets 0.5 / 20 =
                // 0.025.
                const double denominator = ctx + addK_ * double(model.vocabSize);
                if (denominator > 0)
                    p += weights[k - 1] * (c + addK_) / denominator;
            }
            // The floor keeps a zero probability from making the whole sum minus infinity.
            sum += std::log(std::max(p, 1e-12));
        }
        // Averaging per symbol keeps the fixed bias and margin limits below comparable between
        // short and long inputs.
        double score = sum / double(x.size());
        if (biased && biased->contains(language))
            score += 0.2;
        scored.push_back({language, score});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    if (scored.size() == 1)
        return Guess{scored[0].language, 1.0f};
    const Scored& top = scored[0];
    const Scored& second = scored[1];
    const double margin = top.score - second.score;
    const QSet<QString> pair{top.language, second.language};
    // When Japanese and Korean lead and the bias names just the runner-up, a lead under 0.5 is
    // overruled. With ja at -2.0 and a biased ko at -2.3, bonus included, ko is returned.
    if (pair == QSet<QString>{QStringLiteral("ja"), QStringLiteral("ko")} && biased && biased->contains(second.language)
        && !biased->contains(top.language) && margin < 0.5) {
        // Confidence now measures the lead over third place; without a third language the infinite
        // margin gives 1.
        const double m2 = scored.size() > 2 ? second.score - scored[2].score : std::numeric_limits<double>::infinity();
        return Guess{second.language, float(1.0 - std::exp(-m2))};
    }
    // A tie gives confidence 0, and a margin of 1 gives about 0.63.
    return Guess{top.language, float(1.0 - std::exp(-margin))};
}

} // namespace sonavocab
