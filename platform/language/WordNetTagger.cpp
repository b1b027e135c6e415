/*
 * Tags are worked out lazily: setting a text merely stores it, and the first query splits it into
 * word and gap tokens, groups the words by sentence and runs two passes over each sentence. One
 * pass weighs WordNet's sense counts against the neighbouring words to pick a lexical class, the
 * other marks names from capitals and the lexicon. Neither pass reads what the other writes; both
 * store into the shared token list, and the scheme asked for decides which result a query returns.
 * Later queries on the same text reuse that list until a new text is set.
 */
#include "platform/language/WordNetTagger.h"

#include "platform/language/WordNetLexicon.h"

#include <algorithm>

namespace sonavra::language {

namespace {

// The first character must be a digit, so "3,000.5" counts as a number while ".5" and "3rd" do
// not.
bool isDigits(const QString& w)
{
    return !w.isEmpty() && std::all_of(w.begin(), w.end(), [](QChar c) { return c.isDigit() || c == '.' || c == ','; })
           && w.at(0).isDigit();
}

// Each ending tested here is two characters long, and tagSentence() relies on that when it cuts
// the ending off.
bool isPossessive(const QString& lower)
{
    return lower.endsWith(QLatin1String("'s")) || lower.endsWith(QStringLiteral("\u2019s"))
           || lower.endsWith(QLatin1String("s'"));
}

// The first non-blank character alone decides, so "?!" is a sentence terminator. A blank gap with
// a line feed in it becomes a paragraph break. The straight double quote goes with the opening
// marks and the straight apostrophe with the closing ones, wherever they stand.
Tag punctuationTag(const QString& s)
{
    if (s.trimmed().isEmpty())
        return s.contains(QLatin1Char('\n')) ? Tag::paragraphBreak : Tag::whitespace;
    const QChar c = s.trimmed().at(0);
    switch (c.unicode()) {
    case '.':
    case '!':
    case '?':
    case 0x2026:
    case 0x3002:
        return Tag::sentenceTerminator;
    case '"':
    case 0x201C:
    case 0x00AB:
    case 0x2018:
        return Tag::openQuote;
    case 0x201D:
    case 0x00BB:
    case '\'':
    case 0x2019:
        return Tag::closeQuote;
    case '(':
    case '[':
    case '{':
        return Tag::openParenthesis;
    case ')':
    case ']':
    case '}':
        return Tag::closeParenthesis;
    case '-':
    case 0x2013:
    case 0x2014:
        return Tag::dash;
    default:
        return Tag::otherPunctuation;
    }
}

} // namespace

QString tagName(Tag tag)
{
    // Indexed by the numeric value of Tag, so the order here must follow the enum; a tag added in
    // one place needs its name at the same position in the other.
    static const char* const names[] = {"Noun",
                                        "Verb",
                                        "Adjective",
                                        "Adverb",
                                        "Pronoun",
                                        "Determiner",
                                        "Particle",
                                        "Preposition",
                                        "Number",
                                        "Conjunction",
                                        "Interjection",
                                        "OtherWord",
                                        "SentenceTerminator",
                                        "OpenQuote",
                                        "CloseQuote",
                                        "OpenParenthesis",
                                        "CloseParenthesis",
                                        "Dash",
                                        "OtherPunctuation",
                                        "ParagraphBreak",
                                        "Whitespace",
                                        "PersonalName",
                                        "PlaceName",
                                        "OrganizationName"};
    return QString::fromLatin1(names[int(tag)]);
}

WordNetTagger::WordNetTagger(const WordNetLexicon* lexicon) : lexicon_(lexicon) {}

void WordNetTagger::setString(const QString& text)
{
    text_ = text;
    // The old tokens hold ranges into the previous text, so they are dropped together with the
    // flag that would let them be reused.
    analysed_ = false;
    tokens_.clear();
    sentences_.clear();
}

// The argument is an index into tokens_, which also holds gaps; nameSentence() uses this to read
// the blank between two words.
QString WordNetTagger::word(int token) const
{
    const TextRange& r = tokens_[token].range;
    return text_.mid(r.start, r.length);
}

QString WordNetTagger::lower(int token) const
{
    return word(token).toLower();
}

void WordNetTagger::analyse()
{
    if (analysed_)
        return;
    analysed_ = true;
    if (!lexicon_)
        lexicon_ = &WordNetLexicon::shared(); // read on first use, not when the tagger is made
    for (const TextRange& r : wordSegments(text_)) {
        Token t;
        t.range = r;
        if (!r.isWord)
            t.lexical = punctuationTag(text_.mid(r.start, r.length));
        tokens_.append(t);
    }
    sentences_ = sentenceSegments(text_);
    int token = 0;
    // One token cursor runs through all sentences, which relies on both lists being in text order.
    // A token belongs to the sentence it starts in, and the list collected holds indices into
    // tokens_, not positions among the words.
    for (const TextRange& s : sentences_) {
        QList<int> words;
        for (; token < tokens_.size() && tokens_[token].range.start < s.end(); ++token)
            if (tokens_[token].range.isWord)
                words.append(token);
        tagSentence(words);
        nameSentence(words);
    }
}

// Works from left to right: the class just chosen for a word becomes context for the next one,
// while the word to the right is known only by its closed class, if it has one. Context starts
// afresh with each sentence.
void WordNetTagger::tagSentence(const QList<int>& words)
{
    const WordNetLexicon& lex = *lexicon_;
    std::optional<Tag> prevTag;
    QString prev;
    for (int i = 0; i < words.size(); ++i) {
        Token& t = tokens_[words[i]];
        const QString w = lower(words[i]);
        const QString next = i + 1 < words.size() ? lower(words[i + 1]) : QString();
        const Tag nextClosed = next.isEmpty() ? Tag::otherWord : lex.closedClass(next).value_or(Tag::otherWord);
        Tag chosen = Tag::noun;
        if (isDigits(w)) {
            chosen = Tag::number;
        } else {
            QString stem = w;
            // "dog's" and "dogs'" are both looked up as "dog".
            if (isPossessive(w))
                stem = w.left(w.size() - 2);
            const std::optional<Tag> closed = lex.closedClass(stem);
            WordNetLexicon::OpenClass oc = lex.openClass(stem);
            const bool afterNominal = prevTag == Tag::determiner || prevTag == Tag::adjective || prevTag == Tag::number
                                      || isPossessive(prev);
            // A closed-class word keeps its fixed class, except after a determiner, adjective,
            // number or possessive when it also has noun senses; then it is weighed like an
            // open-class word.
            if (closed && !(afterNominal && oc.noun > 0)) {
                chosen = *closed;
            } else if (!oc.any()) {
                chosen = stem.endsWith(QLatin1String("ly"))                                            ? Tag::adverb
                         : (stem.endsWith(QLatin1String("ing")) || stem.endsWith(QLatin1String("ed"))) ? Tag::verb
                                                                                                       : Tag::noun;
            } else {
                // The first matching left context scales the counts, then the right context
                // multiplies on top. With noun 10 and verb 6, a determiner before gives 40 to 0.6,
                // a noun; a modal before gives 10 to 48, a verb. Adverb counts are never scaled.
                float noun = oc.noun, verb = oc.verb, adj = oc.adjective, adv = oc.adverb;
                if (afterNominal) {
                    noun *= 4, adj *= 2, verb *= 0.1f;
                } else if (lex.inList("modal", prev)) {
                    verb *= 8;
                } else if (lex.inList("subject", prev)) {
                    verb *= 8, noun *= 0.2f;
                } else if (prevTag == Tag::preposition) {
                    noun *= 3, verb *= 0.2f;
                } else if (prevTag == Tag::verb && lex.closedClass(prev) == Tag::verb
                           && (w.endsWith(QLatin1String("ing")) || w.endsWith(QLatin1String("ed")))) {
                    verb *= 3; // progressive or passive after a form of "be" or "have"
                }
                if (nextClosed == Tag::verb && !lex.inList("subject", prev))
                    noun *= 3, verb *= 0.3f; // the subject before an auxiliary: "the tire was flat"
                // No previous tag means the first word of the sentence. With noun 9 and verb 4,
                // "Check" before "the" reaches 16 and becomes a verb; further inside, the doubling
                // below would give 8 and leave it a noun.
                if (!prevTag && (nextClosed == Tag::determiner || nextClosed == Tag::pronoun))
                    verb *= 4; // an imperative at the start: "Check the oil"
                else if (nextClosed == Tag::determiner && !afterNominal)
                    verb *= 2;
                // Comparisons are strict, so a tie goes to the earlier of noun, verb, adjective
                // and adverb.
                chosen = Tag::noun;
                float best = noun;
                if (verb > best)
                    chosen = Tag::verb, best = verb;
                if (adj > best)
                    chosen = Tag::adjective, best = adj;
                if (adv > best)
                    chosen = Tag::adverb, best = adv;
            }
        }
        t.lexical = chosen;
        prevTag = chosen;
        // Kept with its possessive ending, because the next word tests it for one.
        prev = w;
    }
}

// Tries the longest multi-word name at each capitalised word, then falls back to judging the word
// alone by its neighbours and its place in the sentence.
void WordNetTagger::nameSentence(const QList<int>& words)
{
    const WordNetLexicon& lex = *lexicon_;
    auto capitalised = [&](int token) {
        const QString w = word(token);
        return !w.isEmpty() && w.at(0).isUpper();
    };
    auto adjacent = [&](int a, int b) { // word tokens separated by one blank only
        // Word tokens two apart have exactly one gap token between them; a comma, hyphen or line
        // break in it keeps the words from joining.
        if (b != a + 2)
            return false;
        const QString gap = word(a + 1);
        return gap == QLatin1String(" ");
    };
    for (int i = 0; i < words.size(); ++i) {
        if (!capitalised(words[i]) || word(words[i]) == QLatin1String("I"))
            continue;
        // Multi-word names first: "New York", "United Nations".
        bool joined = false;
        // Longest first, so a three-word name wins over a two-word name it begins with. With a
        // longest name of 4 and 3 words left, n runs 3, then 2. The key is built like the
        // lexicon's, as in "new_york".
        for (int n = std::min<int>(lex.longestName(), int(words.size()) - i); n >= 2 && !joined; --n) {
            QString key = lower(words[i]);
            bool ok = true;
            for (int k = 1; k < n && ok; ++k) {
                ok = capitalised(words[i + k]) && adjacent(words[i + k - 1], words[i + k]);
                key += QLatin1Char('_') + lower(words[i + k]);
            }
            if (!ok)
                continue;
            if (auto info = lex.name(key)) {
                for (int k = 0; k < n; ++k)
                    tokens_[words[i + k]].name = info->type;
                // Together with the loop's own increment this moves to the word after the name, so
                // its parts are not judged again singly.
                i += n - 1;
                joined = true;
            }
        }
        if (joined)
            continue;
        const QString w = lower(words[i]);
        const bool initial = i == 0;
        const QString prev = i > 0 ? lower(words[i - 1]) : QString();
        const QString next = i + 1 < words.size() ? lower(words[i + 1]) : QString();
        // The order of the tests matters: the lexicon's own type beats a title before the word,
        // and a title beats the word's ordinary senses. For an unknown word, an organisation
        // suffix after it is asked for before a place cue in front of it. If nothing applies, the
        // name stays unset.
        std::optional<Tag> name;
        if (auto info = lex.name(w)) {
            // At the start of a sentence the capital proves nothing, so a word that is mostly a
            // common one gets no name there, and the guesses below are not tried either.
            if (!initial || !info->commonFirst)
                name = info->type;
        } else if (lex.inList("title", prev)) {
            name = Tag::personalName;
        } else if (!lex.closedClass(w) && !lex.openClass(w).any() && (!initial || w.size() > 1)) {
            // A capitalised word WordNet does not know: some name ("Barack", "Sonavra").
            if (lex.inList("organisationSuffix", next))
                name = Tag::organizationName;
            else if (lex.inList("placeCue", prev))
                name = Tag::placeName;
            else
                name = Tag::personalName;
        }
        tokens_[words[i]].name = name;
    }
}

std::optional<Tag> WordNetTagger::tagOf(const Token& token, TagScheme scheme) const
{
    // Gaps and punctuation keep their class under every scheme, name schemes included.
    if (!token.range.isWord)
        return token.lexical;
    switch (scheme) {
    case TagScheme::lexicalClass:
        return token.lexical;
    case TagScheme::nameType:
        return token.name ? *token.name : Tag::otherWord;
    case TagScheme::nameTypeOrLexicalClass:
        return token.name ? *token.name : token.lexical;
    }
    return std::nullopt;
}

std::optional<Tag> WordNetTagger::tagAt(qsizetype index, TokenUnit unit, TagScheme scheme)
{
    // Checked before analyse(), so an index outside the text costs no analysis.
    if (index < 0 || index >= text_.size())
        return std::nullopt;
    analyse();
    if (unit == TokenUnit::sentence)
        return std::nullopt;
    // Finds the first token starting after the index, then steps back one. With starts 0, 3 and 4,
    // index 3 lands on the token at 4 and steps back to the one at 3. This needs tokens_ sorted by
    // start.
    auto it = std::upper_bound(tokens_.cbegin(), tokens_.cend(), index,
                               [](qsizetype i, const Token& t) { return i < t.range.start; });
    if (it == tokens_.cbegin())
        return std::nullopt;
    --it;
    // The index may lie past the end of that token, in text no token covers.
    if (index >= it->range.end())
        return std::nullopt;
    return tagOf(*it, scheme);
}

// Sentences come back as ranges without a tag. Any other unit gives all tokens, blanks and
// punctuation included, so callers that want words must filter.
QList<TaggedToken> WordNetTagger::tags(TokenUnit unit, TagScheme scheme)
{
    analyse();
    QList<TaggedToken> out;
    if (unit == TokenUnit::sentence) {
        for (const TextRange& s : sentences_)
            out.append({s.start, s.length, std::nullopt});
        return out;
    }
    out.reserve(tokens_.size());
    for (const Token& t : tokens_)
        out.append({t.range.start, t.range.length, tagOf(t, scheme)});
    return out;
}

} // namespace sonavra::language
