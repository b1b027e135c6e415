/*
 * Converts spellings to American or British forms from the "spelling" table, carrying over the
 * case of each word replaced. The American formatter is a single whole-word pass. The British one
 * starts with such a pass for the words that need no context, then runs further passes in which
 * the tagger's word class, a guard on the neighbouring words, or both decide each match. Those
 * passes share the context's tagger, which has to hold the current text whenever it is asked.
 */
#include "Sonatransform/transformers/SpellingFormatters.h"

#include "Sonatransform/Support.h"
#include "Sonatransform/TransformContext.h"
#include "platform/language/Tagger.h"

#include <QRegularExpression>

#include <functional>

namespace sonatransform {

using namespace support;
using sonavra::language::Tag;
using sonavra::language::TagScheme;
using sonavra::language::TokenUnit;

namespace {

using Table = QList<std::pair<QString, QString>>;

// Longest keys come first, so that a key made of several words is tried before a shorter key
// inside it.
Table rows(const char* name)
{
    const auto map = stringMap(table("spelling").value(QLatin1String(name)));
    Table out;
    for (const QString& key : longestFirst(map.keys()))
        out.append({key, map.value(key)});
    return out;
}

// Words whose British form depends on more than their lexical class: "a quick check" and a
// "first draft" are not a cheque or a draught, a parking meter is not a metre, and to curb
// something is not a kerb. They get their own guarded passes below.
const QStringList kGuarded = {QStringLiteral("meter"), QStringLiteral("meters"), QStringLiteral("curb"),
                              QStringLiteral("curbs")};

const Table& americanSpellings()
{
    static const Table t = rows("americanSpellings");
    return t;
}

const Table& britishSpellings()
{
    // Words in kGuarded are dropped here and come back through guardedRows(). A word added to
    // kGuarded therefore also needs its own pass in the British transform(), or it keeps its
    // American form.
    static const Table t = [] {
        Table out;
        for (const auto& row : rows("britishSpellings"))
            if (!kGuarded.contains(row.first))
                out.append(row);
        return out;
    }();
    return t;
}

// Keeps the order of `keys` and skips those the table lacks, so a missing row only switches off
// its own replacement.
Table guardedRows(const QStringList& keys)
{
    const auto map = stringMap(table("spelling").value(QLatin1String("britishSpellings")));
    Table out;
    for (const QString& k : keys)
        if (map.contains(k))
            out.append({k, map.value(k)});
    return out;
}

// Each row works on the result of the rows before it, so a value that is also a later key would be
// replaced again.
QString replaceWholeWords(QString text, const Table& table)
{
    for (const auto& [key, value] : table) {
        const RegexPtr re = wholeWord(key);
        if (!re)
            continue;
        // The init-capture gives the lambda an ordinary reference, since C++17 does not allow a
        // structured binding to be captured by name.
        text = re->replaceBackwards(text, [&value = value](const RegexMatch& m, const QString& subject) {
            return std::optional<QString>(carryCase(m.text(subject), value));
        });
    }
    return text;
}

// Up to `n` lower-cased words before and after a range.
QStringList wordsBefore(const QString& text, qsizetype start, int n)
{
    // Currency signs count as part of a word, so "$50" stays whole for isNumberWord().
    static const QRegularExpression split(QStringLiteral("[^\\w$£€'’]+"));
    // The window may cut its first word short; the words returned are the last `n`, in text order.
    const qsizetype from = std::max<qsizetype>(0, start - 80);
    QStringList words = text.mid(from, start - from).toLower().split(split, Qt::SkipEmptyParts);
    return words.mid(std::max<qsizetype>(0, words.size() - n));
}

// Unlike wordsBefore(), this keeps the full stop as part of a word. After "check" in "check.
// Books" the first piece is therefore ".", so a word of the next sentence does not pass for the
// direct neighbour.
QStringList wordsAfter(const QString& text, qsizetype end, int n)
{
    static const QRegularExpression split(QStringLiteral("[^\\w$£€'’.]+"));
    return text.mid(end, 80).toLower().split(split, Qt::SkipEmptyParts).mid(0, n);
}

// Accepts the number words of the currency table and whatever begins with a digit, "$" or "£",
// such as "20" or "$50". An empty string is not a number.
bool isNumberWord(const QString& w)
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const QString& k : numberMap(table("currency").value(QLatin1String("currencyNumberWords"))).keys())
            s.insert(k);
        return s;
    }();
    if (words.contains(w))
        return true;
    return !w.isEmpty() && (w.at(0).isDigit() || w.startsWith(QLatin1Char('$')) || w.startsWith(QStringLiteral("£")));
}

using Guard = std::function<bool(const QString& text, const RegexMatch& m)>;

// Weighs three words before and two after: "wrote him a check" passes on "wrote" and "check for
// $50" on "for" with an amount, while "a quick check" finds nothing and stays.
bool moneyContext(const QString& text, const RegexMatch& m)
{
    static const QSet<QString> before = {
        QStringLiteral("write"),     QStringLiteral("wrote"),   QStringLiteral("written"),  QStringLiteral("writing"),
        QStringLiteral("cash"),      QStringLiteral("cashed"),  QStringLiteral("cashing"),  QStringLiteral("deposit"),
        QStringLiteral("deposited"), QStringLiteral("sign"),    QStringLiteral("signed"),   QStringLiteral("bounced"),
        QStringLiteral("blank"),     QStringLiteral("pay"),     QStringLiteral("paid"),     QStringLiteral("personal"),
        QStringLiteral("certified"), QStringLiteral("payroll"), QStringLiteral("uncashed"), QStringLiteral("cheque")};
    static const QSet<QString> after = {QStringLiteral("book"),  QStringLiteral("books"),   QStringLiteral("stub"),
                                        QStringLiteral("stubs"), QStringLiteral("bounced"), QStringLiteral("cleared")};
    for (const QString& w : wordsBefore(text, m.start, 3))
        if (before.contains(w))
            return true;
    const QStringList next = wordsAfter(text, m.end(), 2);
    if (!next.isEmpty() && after.contains(next[0]))
        return true;
    return next.size() == 2 && next[0] == QLatin1String("for") && isNumberWord(next[1]);
}

// Only the nearest word on each side counts: "draft beer" and "a cold draft" pass, "first draft"
// alone does not.
bool draughtContext(const QString& text, const RegexMatch& m)
{
    static const QSet<QString> after = {
        QStringLiteral("beer"),  QStringLiteral("beers"), QStringLiteral("ale"),      QStringLiteral("ales"),
        QStringLiteral("lager"), QStringLiteral("cider"), QStringLiteral("excluder"), QStringLiteral("excluders"),
        QStringLiteral("horse"), QStringLiteral("horses")};
    static const QSet<QString> before = {QStringLiteral("cold"), QStringLiteral("chilly"), QStringLiteral("icy")};
    const QStringList next = wordsAfter(text, m.end(), 1);
    const QStringList prev = wordsBefore(text, m.start, 1);
    return (!next.isEmpty() && after.contains(next[0])) || (!prev.isEmpty() && before.contains(prev[0]));
}

// In "10 meters" the number before decides, in "meters long" the word after; "a parking meter" has
// neither. Since wordsAfter() leaves a full stop on the word, "away." needs an entry besides
// "away".
bool measureContext(const QString& text, const RegexMatch& m)
{
    static const QSet<QString> before = {QStringLiteral("square"), QStringLiteral("cubic"),   QStringLiteral("per"),
                                         QStringLiteral("few"),    QStringLiteral("several"), QStringLiteral("metric")};
    static const QSet<QString> after = {QStringLiteral("long"),  QStringLiteral("wide"),  QStringLiteral("high"),
                                        QStringLiteral("tall"),  QStringLiteral("deep"),  QStringLiteral("away"),
                                        QStringLiteral("apart"), QStringLiteral("thick"), QStringLiteral("squared"),
                                        QStringLiteral("away.")};
    const QStringList prev = wordsBefore(text, m.start, 1);
    const QStringList next = wordsAfter(text, m.end(), 1);
    if (!prev.isEmpty() && (isNumberWord(prev[0]) || before.contains(prev[0])))
        return true;
    return !next.isEmpty() && after.contains(next[0]);
}

// Replaces a row's matches whose word the tagger gives `cls` and, when set, that pass `guard`.
QString replaceTaggedWords(QString text, const Table& table, std::optional<Tag> cls, sonavra::language::Tagger& tagger,
                           const Guard& guard = {})
{
    // tagAt() is asked by offset, so the tagger must hold exactly the text the matches were found
    // in.
    tagger.setString(text);
    for (const auto& [key, value] : table) {
        const RegexPtr re = wholeWord(key);
        if (!re)
            continue;
        const auto matches = re->findAll(text);
        // Goes from the last match to the first. Turning "check" into "cheque" adds a character
        // and shifts what follows, but the matches still to be visited lie before it, so their
        // offsets hold.
        for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
            // Without a class the tagger is not asked, and the guard alone decides.
            if (cls && tagger.tagAt(it->start, TokenUnit::word, TagScheme::lexicalClass) != *cls)
                continue;
            if (guard && !guard(text, *it))
                continue;
            text.replace(it->start, it->length, carryCase(it->text(text), value));
            // The text has changed, so the tagger gets it again before the next match is looked
            // up.
            tagger.setString(text);
        }
    }
    return text;
}

} // namespace

QString AmericanSpellingFormatter::transform(const QString& text, TransformContext&) const
{
    return replaceWholeWords(text, americanSpellings());
}

QString BritishSpellingFormatter::transform(const QString& text, TransformContext& context) const
{
    // These tables are read from the spelling table on the first call and kept; the split of the
    // nouns below is made anew on each call.
    static const Table nouns = rows("britishNounSpellings");
    static const Table verbs = rows("britishVerbSpellings");
    static const Table licence = rows("britishLicenceSpellings");
    static const Table curb = guardedRows({QStringLiteral("curbs"), QStringLiteral("curb")});
    static const Table meter = guardedRows({QStringLiteral("meters"), QStringLiteral("meter")});
    Table tyres, cheques, draughts;
    for (const auto& row : nouns) {
        // The start of the key picks the guard: a new noun row beginning with "check" or "draft"
        // falls under that guard without a code change, and the others rely on the noun tag alone.
        if (row.first.startsWith(QLatin1String("check")))
            cheques.append(row);
        else if (row.first.startsWith(QLatin1String("draft")))
            draughts.append(row);
        else
            tyres.append(row);
    }

    // Words that need no context go first, so the tagger and the guards below see a text in which
    // these are already British.
    QString out = replaceWholeWords(text, britishSpellings());
    auto& tagger = context.tagger;
    out = replaceTaggedWords(out, tyres, Tag::noun, tagger);
    out = replaceTaggedWords(out, cheques, Tag::noun, tagger, moneyContext);
    out = replaceTaggedWords(out, draughts, Tag::noun, tagger, draughtContext);
    out = replaceTaggedWords(out, verbs, Tag::verb, tagger);
    out = replaceTaggedWords(out, licence, Tag::noun, tagger);
    // The noun tag is the whole test here: the verb "to curb" has another class and stays.
    out = replaceTaggedWords(out, curb, Tag::noun, tagger);
    // No class is given, because the device and the unit are both nouns and only the neighbouring
    // words tell them apart.
    out = replaceTaggedWords(out, meter, std::nullopt, tagger, measureContext);
    return out;
}

} // namespace sonatransform
