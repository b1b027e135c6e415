/*
 * Gives each transcript word a start and end time by matching its letters against the letters of
 * the recognised phoneme tokens. Both sides are reduced to rough Latin spelling: tokens once in
 * the constructor, words on every call to align. An edit-distance alignment then links word
 * letters to token letters, and the linked tokens' times bound the word. Words left without a link
 * are fitted between their neighbours.
 */
#include "Sonavocab/ForcedAligner.h"

#include "Sonavocab/Characters.h"
#include "Sonavocab/JapaneseReading.h"

#include <QHash>

#include <unicode/translit.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>

namespace sonavocab {

namespace {

// These tokens are looked up whole, because spelling them symbol by symbol would give other
// letters: "tʃ" would become "tsh" instead of "ch". The "|" token has no letters.
const QHash<QString, QString>& clusterSpellings()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("tʃ"), QStringLiteral("ch")},
        {QStringLiteral("dʒ"), QStringLiteral("j")},
        {QStringLiteral("ts"), QStringLiteral("ts")},
        {QStringLiteral("dz"), QStringLiteral("dz")},
        {QStringLiteral("|"), QString()},
    };
    return table;
}

// Spellings are deliberately coarse, since they only have to resemble ordinary writing. Symbols
// mapped to an empty string, such as the length mark, add nothing.
const QHash<char32_t, QString>& symbolSpellings()
{
    static const QHash<char32_t, QString> table = [] {
        QHash<char32_t, QString> t;
        auto add = [&](std::u32string symbols, const char* letters) {
            for (char32_t c : symbols)
                t.insert(c, QString::fromLatin1(letters));
        };
        add(U"\u0251\u0250\u00E6\u0259", "a");
        add(U"\u0252\u0254\u00F8\u0153\u0275\u0264", "o");
        add(U"\u025B\u025C", "e");
        add(U"\u025A\u025D", "er");
        add(U"\u026A\u0268", "i");
        add(U"\u028A\u0289\u028C\u026F", "u");
        add(U"\u028F", "y");
        add(U"\u0288", "t");
        add(U"\u0256", "d");
        add(U"\u025F", "j");
        add(U"\u0261\u0263", "g");
        add(U"\u03B8\u00F0", "th");
        add(U"\u0283\u0282", "sh");
        add(U"\u0292\u0290", "zh");
        add(U"\u00E7\u0078\u03C7\u0266", "h");
        add(U"\u0271", "m");
        add(U"\u0273\u0272\u0274", "n");
        add(U"\u014B", "ng");
        add(U"\u026D\u028E\u026B", "l");
        add(U"\u027E\u027D\u0281\u0279\u027B\u0280", "r");
        add(U"\u0265\u028D", "w");
        add(U"\u03B2", "v");
        add(U"\u0278", "f");
        add(U"\u0294\u0295\u02D0\u02C8\u02CC\u02D1\u200D\u0361", "");
        return t;
    }();
    return table;
}

// Marks are removed but letters are not forced to ASCII. If the transliterator cannot be created,
// the text comes back unchanged.
QString toLatinStripped(const QString& text)
{
    thread_local const std::unique_ptr<icu::Transliterator> transform = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString(u"Any-Latin; NFD; [:Mn:] Remove; NFC"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    if (!transform)
        return text;
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    transform->transliterate(value);
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

// Lower-case letters only, one scalar each.
std::vector<char32_t> letters(const QString& text)
{
    std::vector<char32_t> out;
    for (char32_t c : text.toUcs4()) {
        // Digits, punctuation and blanks are dropped, so "don't" becomes "dont" and "42" becomes
        // nothing.
        if (u_charType(UChar32(c)) == U_LOWERCASE_LETTER)
            out.push_back(c);
    }
    return out;
}

// Any two vowels count as equal, because spelling and sound differ most in the vowels.
bool similar(char32_t a, char32_t b)
{
    static const std::u32string vowels = U"aeiouy";
    return a == b || (vowels.find(a) != std::u32string::npos && vowels.find(b) != std::u32string::npos);
}

// A mismatch costs as much as one deletion plus one insertion, so pairing unlike letters is never
// cheaper than skipping both.
int32_t matchCost(char32_t a, char32_t b)
{
    return similar(a, b) ? 0 : 2;
}

// Edit costs of T[t0, t1) against the first j letters of A[a0, a1), for j = 0 … n; backwards
// reads both ranges from their ends.
std::vector<int32_t> lastRow(const std::vector<char32_t>& T, size_t t0, size_t t1, const std::vector<char32_t>& A,
                             size_t a0, size_t a1, bool backwards)
{
    const size_t n = a1 - a0;
    std::vector<int32_t> previous(n + 1), current(n + 1);
    for (size_t j = 0; j <= n; ++j)
        previous[j] = int32_t(j);
    // Only two rows are kept, so memory grows with the length of A alone. After the swap, previous
    // holds the row just finished.
    for (size_t r = 1; r <= t1 - t0; ++r) {
        const char32_t t = backwards ? T[t1 - r] : T[t0 + r - 1];
        current[0] = int32_t(r);
        for (size_t j = 1; j <= n; ++j) {
            const char32_t a = backwards ? A[a1 - j] : A[a0 + j - 1];
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + matchCost(t, a)});
        }
        std::swap(previous, current);
    }
    return previous;
}

// Divide and conquer after Hirschberg: T is halved, the cheapest matching cut of A is found, and
// each half is solved on its own part. This finds the path without storing the full cost table.
// M[t] receives a position in A and never decreases along T; letters whose part of A is empty keep
// their old value.
void alignLetters(const std::vector<char32_t>& T, size_t t0, size_t t1, const std::vector<char32_t>& A, size_t a0,
                  size_t a1, std::vector<int64_t>& M)
{
    while (true) {
        if (t1 == t0 || a1 == a0)
            return;
        // The first similar letter wins; without one the start of the range is used, so a single
        // letter facing a non-empty range is always linked.
        if (t1 - t0 == 1) {
            size_t found = a0;
            for (size_t j = a0; j < a1; ++j) {
                if (similar(A[j], T[t0])) {
                    found = j;
                    break;
                }
            }
            M[t0] = int64_t(found);
            return;
        }
        const size_t mid = t0 + (t1 - t0) / 2;
        const size_t n = a1 - a0;
        const std::vector<int32_t> F = lastRow(T, t0, mid, A, a0, a1, false);
        const std::vector<int32_t> B = lastRow(T, mid, t1, A, a0, a1, true);
        // Equal sums keep the lowest cut. For T "cat" and A "kat", F is 1, 2, 3, 4 and the sums
        // are 2, 2, 4, 6, so k is 0: "c" faces nothing and stays unlinked, while "at" goes on to
        // link to positions 1 and 2.
        size_t k = 0;
        int32_t best = std::numeric_limits<int32_t>::max();
        for (size_t j = 0; j <= n; ++j) {
            if (F[j] + B[n - j] < best) {
                best = F[j] + B[n - j];
                k = j;
            }
        }
        // The left half recurses and the loop takes over the right half, so the depth grows only
        // with the logarithm of T's length.
        alignLetters(T, t0, mid, A, a0, a0 + k, M);
        t0 = mid;
        a0 = a0 + k;
    }
}

} // namespace

// The list is indexed by token id, so its order must stay that of vocab.tokens().
ForcedAligner::ForcedAligner(const PhonemeVocab& vocab)
{
    for (const QString& token : vocab.tokens())
        romanizedToken_.append(romanize(token));
}

QString ForcedAligner::romanize(const QString& token)
{
    // Tokens that start with "<" get no letters and so never attract a word.
    if (token.isEmpty() || token.startsWith(QLatin1Char('<')))
        return {};
    const auto cluster = clusterSpellings().constFind(token);
    if (cluster != clusterSpellings().cend())
        return *cluster;
    QString out;
    for (const QString& character : characters(token)) {
        const QList<uint> scalars = character.toUcs4();
        if (scalars.size() != 1)
            continue; // letters with combining marks are dropped
        const char32_t c = char32_t(scalars[0]);
        const auto spelled = symbolSpellings().constFind(c);
        // The table is consulted before this ASCII branch, which is why "x" is spelled "h" and not
        // kept as it is.
        if (spelled != symbolSpellings().cend())
            out += *spelled;
        else if (c < 128 && QChar::isLetter(c))
            out += QChar(char16_t(c)).toLower();
    }
    return out;
}

// Whitespace stays at the front of the word that follows: "hello world" gives "hello" and "
// world". Leading whitespace joins the first word, and trailing whitespace is dropped.
QStringList ForcedAligner::splitWords(const QString& text)
{
    QStringList words;
    QString current;
    bool previousWhitespace = true;
    for (const QString& character : characters(text)) {
        const bool whitespace = !character.isEmpty() && character.trimmed().isEmpty();
        if (!previousWhitespace && whitespace) {
            words.append(current);
            current = character;
        } else {
            current += character;
        }
        previousWhitespace = whitespace;
    }
    if (!previousWhitespace)
        words.append(current);
    return words;
}

// Returns one entry per word in the same order, or an empty list when there are no words, no ids
// or no token letters. ids and times are parallel; times may be shorter, and indexes into it are
// clamped.
QList<AlignedWord> ForcedAligner::align(const QStringList& words, const std::vector<int64_t>& ids,
                                        const std::vector<double>& times, const QString& language) const
{
    if (words.isEmpty() || ids.empty())
        return {};
    std::vector<char32_t> A;
    std::vector<size_t> tokenOf;
    for (size_t i = 0; i < ids.size(); ++i) {
        const int64_t id = ids[i];
        // An id outside the vocabulary adds no letters, but i still counts it, so tokenOf keeps
        // pointing at the right time.
        if (id < 0 || id >= romanizedToken_.size())
            continue;
        // A pause of more than 0.2 s between tokens becomes a blank. It can pair with the blanks
        // between words in T at no cost, which draws word edges towards pauses.
        if (i > 0 && i < times.size() && times[i] - times[i - 1] > 0.2) {
            A.push_back(U' ');
            tokenOf.push_back(i);
        }
        for (char32_t c : romanizedToken_[qsizetype(id)].toUcs4()) {
            A.push_back(c);
            tokenOf.push_back(i);
        }
    }
    if (A.empty())
        return {};

    const bool japanese = language.toLower().startsWith(QLatin1String("ja"));
    std::vector<char32_t> T;
    std::vector<std::pair<size_t, size_t>> ranges;
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (k > 0)
            T.push_back(U' ');
        const size_t start = T.size();
        QString prepared = words[k];
        if (japanese) {
            const QString reading = JapaneseReading::latin(prepared);
            if (!reading.isEmpty())
                prepared = reading;
        }
        prepared = toLatinStripped(prepared).toLower();
        for (char32_t c : letters(prepared))
            T.push_back(c);
        // A word without letters gets an empty range. The blanks between words lie outside every
        // range, so their links are never read.
        ranges.emplace_back(start, T.size());
    }

    std::vector<int64_t> M(T.size(), -1);
    alignLetters(T, 0, T.size(), A, 0, A.size(), M);

    QList<AlignedWord> out;
    for (qsizetype k = 0; k < words.size(); ++k) {
        const auto [s, e] = ranges[size_t(k)];
        int64_t lo = -1, hi = -1;
        for (size_t t = s; t < e; ++t) {
            if (M[t] < 0)
                continue;
            const int64_t token = int64_t(tokenOf[size_t(M[t])]);
            lo = lo < 0 ? token : std::min(lo, token);
            hi = std::max(hi, token);
        }
        // A start of -1 marks a word without a link until the last loop fills it in.
        AlignedWord word{words[k], -1, -1};
        if (lo >= 0) {
            if (times.empty()) {
                word.start = word.end = 0;
            } else {
                const int64_t count = int64_t(times.size());
                word.start = times[size_t(std::min(std::max<int64_t>(lo, 0), count - 1))];
                // A word ends where the token after its last one starts. With five times and hi =
                // 4 there is no such token, so index 4 is used, the start of the last token
                // itself.
                const int64_t endIndex = hi + 1 <= 0 ? 0 : std::min(hi + 1, count - 1);
                word.end = std::max(times[size_t(endIndex)], word.start);
            }
        }
        out.append(word);
    }
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (out[k].start >= 0)
            continue;
        // Entries are filled from left to right, so the previous word always has a valid end by
        // now.
        const double f = k == 0 ? 0.0 : out[k - 1].end;
        double g = f;
        for (qsizetype later = k + 1; later < out.size(); ++later) {
            if (out[later].start >= 0) {
                g = out[later].start;
                break;
            }
        }
        out[k].start = f;
        // The word takes the gap between its neighbours: after an end of 1.2 and before a start of
        // 1.5 it gets 1.2 to 1.5. With no later timed word, or one that starts before f, its
        // length is zero.
        out[k].end = std::max(f, g);
    }
    return out;
}

} // namespace sonavocab
