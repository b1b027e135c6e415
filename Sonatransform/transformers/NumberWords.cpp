/*
 * Composes English number words into digits and offers two tests on the text around a position.
 * composeEnglishNumbers finds runs of number words, cuts each run into tokens, and lets segments
 * group them, by the rules in canFollow, into numbers that can be spoken as one.
 * composeEnglishOrdinals handles compounds such as "twenty-first" on its own.
 */
#include "Sonatransform/transformers/NumberWords.h"

#include "Sonatransform/Support.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace sonatransform {

using namespace support;

namespace {

// The role of a word in a number; canFollow decides by role which word may come next.
enum class Kind { none, unit, teen, tens, hundred, scale };

struct Word
{
    Kind kind;
    qint64 value;
};

const QHash<QString, Word>& englishWords()
{
    static const QHash<QString, Word> words = [] {
        QHash<QString, Word> w;
        const char* units[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
        for (int i = 0; i < 10; ++i)
            w.insert(QString::fromLatin1(units[i]), {Kind::unit, i});
        const char* teens[] = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                               "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
        for (int i = 0; i < 10; ++i)
            w.insert(QString::fromLatin1(teens[i]), {Kind::teen, 10 + i});
        const char* tens[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
        for (int i = 0; i < 8; ++i)
            w.insert(QString::fromLatin1(tens[i]), {Kind::tens, 20 + 10 * i});
        w.insert(QStringLiteral("hundred"), {Kind::hundred, 100});
        w.insert(QStringLiteral("thousand"), {Kind::scale, 1000});
        w.insert(QStringLiteral("million"), {Kind::scale, 1000000});
        w.insert(QStringLiteral("billion"), {Kind::scale, 1000000000});
        return w;
    }();
    return words;
}

struct Token
{
    qsizetype start, end; // within the match
    QString lower;
};

// A stretch of tokens that reads as one number. numberWords leaves out "and", so it can be less
// than the number of tokens from first to last.
struct Segment
{
    int first, last; // token indices
    int numberWords;
    qint64 value;
};

// Says whether next can continue a number that ends in last. lastScale is the latest thousand,
// million or billion in it, or 0 if there was none.
bool canFollow(Kind last, Kind next, qint64 lastScale, qint64 nextValue)
{
    switch (next) {
    case Kind::unit:
        return last == Kind::tens || last == Kind::hundred || last == Kind::scale;
    case Kind::teen:
    case Kind::tens:
        return last == Kind::hundred || last == Kind::scale;
    // Teens are allowed for "nineteen hundred", which gives 19 * 100 = 1900.
    case Kind::hundred:
        return last == Kind::unit || last == Kind::teen;
    // Scales must fall: "one million two thousand" is one number, but a second "thousand" cannot
    // join after the first.
    case Kind::scale:
        return (last == Kind::unit || last == Kind::teen || last == Kind::tens || last == Kind::hundred)
               && (lastScale == 0 || nextValue < lastScale);
    default:
        return false;
    }
}

// Collects the part below the next scale word in group and moves it to total when that word comes.
// In "two hundred and five thousand" group goes 2, 200, 205, then total becomes 205000. A word
// that cannot follow closes the segment and starts the next.
QList<Segment> segments(const QList<Token>& tokens)
{
    const auto& words = englishWords();
    QList<Segment> out;
    Segment cur{-1, -1, 0, 0};
    Kind last = Kind::none;
    qint64 total = 0, group = 0, lastScale = 0;
    auto close = [&] {
        // A lone number word is dropped here and stays a word in the text, so "one two three" is
        // not changed.
        if (cur.first >= 0 && cur.numberWords >= 2) {
            cur.value = total + group;
            out.append(cur);
        }
        cur = {-1, -1, 0, 0};
        last = Kind::none;
        total = group = lastScale = 0;
    };
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& w = tokens[i].lower;
        if (w == QLatin1String("and")) {
            // An "and" belongs to the number only after a hundred or scale and before a word that
            // can continue it, as in "one hundred and five". Otherwise it separates, as in "five
            // and six".
            const bool ok = (last == Kind::hundred || last == Kind::scale) && i + 1 < tokens.size()
                            && words.contains(tokens[i + 1].lower)
                            && canFollow(last, words.value(tokens[i + 1].lower).kind, lastScale,
                                         words.value(tokens[i + 1].lower).value)
                            && words.value(tokens[i + 1].lower).kind != Kind::scale;
            if (!ok)
                close();
            continue;
        }
        const Word word = words.value(w);
        if (cur.first >= 0 && !canFollow(last, word.kind, lastScale, word.value))
            close();
        if (cur.first < 0)
            cur.first = i;
        cur.last = i;
        ++cur.numberWords;
        switch (word.kind) {
        case Kind::hundred:
            // A group of 0 counts as 1, so "hundred and five" without a leading "one" gives 105.
            group = std::max<qint64>(group, 1) * 100;
            break;
        case Kind::scale:
            total += std::max<qint64>(group, 1) * word.value;
            group = 0;
            lastScale = word.value;
            break;
        default:
            group += word.value;
            break;
        }
        last = word.kind;
    }
    close();
    return out;
}

} // namespace

QString composeEnglishNumbers(const QString& text)
{
    static const RegexPtr run = [] {
        const QString words = wordTrie(englishWords().keys());
        // At least two number words are required, joined by a hyphen, blanks or "and".
        return Regex::compile(QStringLiteral("\\b(?:%1)(?:(?:-|\\s+|\\s+and\\s+)(?:%1))+\\b").arg(words),
                              Regex::CaseInsensitive);
    }();
    static const RegexPtr word = Regex::compile(QStringLiteral("[A-Za-z]+"));
    if (!run || !word)
        return text;
    return run->replaceBackwards(text, [](const RegexMatch& m, const QString& subject) -> std::optional<QString> {
        const QString phrase = m.text(subject);
        QList<Token> tokens;
        for (const RegexMatch& w : word->findAll(phrase))
            tokens.append({w.start, w.end(), w.text(phrase).toLower()});
        const QList<Segment> found = segments(tokens);
        if (found.isEmpty())
            return std::nullopt;
        QString out = phrase;
        // Works from the last segment to the first, since a replacement of another length would
        // shift the offsets behind it.
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            const qsizetype a = tokens[it->first].start, b = tokens[it->last].end;
            out.replace(a, b - a, QString::number(it->value));
        }
        return out;
    });
}

QString composeEnglishOrdinals(const QString& text)
{
    static const RegexPtr compound = Regex::compile(
        QStringLiteral("(?i)\\b(twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety)[- ]"
                       "(first|second|third|fourth|fifth|sixth|seventh|eighth|ninth)\\b"));
    if (!compound)
        return text;
    static const QStringList units = {QStringLiteral("first"),   QStringLiteral("second"), QStringLiteral("third"),
                                      QStringLiteral("fourth"),  QStringLiteral("fifth"),  QStringLiteral("sixth"),
                                      QStringLiteral("seventh"), QStringLiteral("eighth"), QStringLiteral("ninth")};
    return compound->replaceBackwards(text, [](const RegexMatch& m, const QString& s) {
        const qint64 tens = englishWords().value(m.group(s, 1).toLower()).value;
        // The list starts at "first", so the index plus one is the unit: "forty-second" gives 40 +
        // 2 and "42nd". Eleven to thirteen cannot occur, so the suffix depends on the unit alone.
        const int unit = int(units.indexOf(m.group(s, 2).toLower())) + 1;
        const char* suffix = unit == 1 ? "st" : unit == 2 ? "nd" : unit == 3 ? "rd" : "th";
        return std::optional<QString>(QString::number(tens + unit) + QLatin1String(suffix));
    });
}

// Tells the unit of time from the ordinal by its neighbours. start must be the index of "second"
// in text: the 6 below is the length of that word.
bool secondIsTimeUnit(const QString& text, qsizetype start)
{
    static const QRegularExpression split(QStringLiteral("[^\\w']+"));
    // A short window around the word is enough context and keeps long texts linear.
    const qsizetype from = std::max<qsizetype>(0, start - 40);
    const QStringList before = text.mid(from, start - from).toLower().split(split, Qt::SkipEmptyParts);
    const QStringList after = text.mid(start + 6, 40).toLower().split(split, Qt::SkipEmptyParts);
    const QString prev = before.isEmpty() ? QString() : before.last();
    static const QSet<QString> unitBefore = {QStringLiteral("one"),   QStringLiteral("per"),   QStringLiteral("each"),
                                             QStringLiteral("every"), QStringLiteral("split"), QStringLiteral("half"),
                                             QStringLiteral("1")};
    if (unitBefore.contains(prev))
        return true;
    // Only "a" and "just" leave the question open; after another word, as in "the second", it
    // counts as the ordinal.
    if (prev != QLatin1String("a") && prev != QLatin1String("just"))
        return false;
    // "a second" ends the clause ("wait a second.", "give me a second and ...") unless a noun follows.
    static const QSet<QString> clauseWords = {
        QStringLiteral("and"),    QStringLiteral("or"),    QStringLiteral("but"),    QStringLiteral("to"),
        QStringLiteral("please"), QStringLiteral("then"),  QStringLiteral("i"),      QStringLiteral("you"),
        QStringLiteral("we"),     QStringLiteral("he"),    QStringLiteral("she"),    QStringLiteral("they"),
        QStringLiteral("it"),     QStringLiteral("for"),   QStringLiteral("so"),     QStringLiteral("now"),
        QStringLiteral("here"),   QStringLiteral("there"), QStringLiteral("ago"),    QStringLiteral("later"),
        QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("longer"), QStringLiteral("while"),
        QStringLiteral("let"),    QStringLiteral("i'll"),  QStringLiteral("ok"),     QStringLiteral("okay")};
    // The raw text is needed because the split drops punctuation: in "wait a second. Dinner is
    // ready" the full stop settles it before "dinner" is looked at.
    const QString rest = text.mid(start + 6, 40);
    const QString trimmedRest = rest.trimmed();
    if (trimmedRest.isEmpty() || !trimmedRest.at(0).isLetter())
        return true;
    // "A second and" is a time, while "a second opinion" is not.
    return !after.isEmpty() && clauseWords.contains(after.first());
}

// Needs at least one blank or tab after end and then a letter, so a hyphen, a full stop or a line
// break gives false.
bool followedByWord(const QString& text, qsizetype end)
{
    qsizetype i = end;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    return i > end && i < text.size() && text.at(i).isLetter();
}

} // namespace sonatransform
