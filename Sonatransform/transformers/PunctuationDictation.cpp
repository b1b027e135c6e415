/*
 * Replaces dictated punctuation words with their marks and then tidies the spacing. wordMaps()
 * turns the tables into ordered rows of patterns for each language, and transform() applies the
 * rows of the context's language one after another, each to the text left by the row before. Words
 * that also occur in ordinary prose are first put to readsAsMark(), which judges them by their
 * neighbours.
 */
#include "Sonatransform/transformers/PunctuationDictation.h"

#include "Sonatransform/Support.h"
#include "Sonatransform/TransformContext.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace sonatransform {

using namespace support;

namespace {

struct Row
{
    QString spoken;
    QString replacement;
    RegexPtr pattern;
    bool everyday; // an ordinary word too: replaced only where it reads as a spoken mark
};

using Rows = QList<Row>;

const QHash<QString, Rows>& wordMaps()
{
    static const QHash<QString, Rows> maps = [] {
        QHash<QString, Rows> out;
        const QJsonObject all = table("punctuation");
        const QJsonObject everyday = table("punctuation_rules").value(QLatin1String("everydayWords")).toObject();
        for (auto it = all.begin(); it != all.end(); ++it) {
            const auto words = stringMap(it.value());
            const QStringList common = stringList(everyday.value(it.key()));
            Rows rows;
            // Longer phrases come first, so that a short word cannot take a piece out of a phrase
            // that contains it.
            for (const QString& spoken : longestFirst(words.keys())) {
                // The optional blank before the word belongs to the match, so the mark closes up
                // to the previous word: with "," for "comma", "yes comma no" becomes "yes, no".
                auto re = Regex::cached(QStringLiteral("(\\s?)\\b") + Regex::escape(spoken) + QStringLiteral("\\b"),
                                        Regex::CaseInsensitive);
                if (re)
                    rows.append({spoken, words.value(spoken), re, common.contains(spoken)});
            }
            out.insert(it.key(), rows);
        }
        return out;
    }();
    return maps;
}

// Whether an everyday word ("period", "plus") at `m` is dictated punctuation rather than prose:
// it follows another word of the same sentence, no determiner, preposition or number stands
// before it ("the period", "per paragraph", "fifty percent" stay words), and "plus" ends the clause.
bool readsAsMark(const QString& text, const RegexMatch& m, const QString& spoken)
{
    static const QSet<QString> prose = [] {
        QSet<QString> s;
        for (const QString& w : stringList(table("punctuation_rules").value(QLatin1String("proseBefore"))))
            s.insert(w);
        return s;
    }();
    // Looks back at most 80 characters. A `from` of 0 means the window reaches the start of the
    // text, which tells a word that opens the text from one after a long stretch of blanks.
    const qsizetype from = std::max<qsizetype>(0, m.start - 80);
    const QString before = text.mid(from, m.start - from);
    const QString trimmedBefore = before.trimmed();
    if (trimmedBefore.isEmpty() && from == 0)
        return false;
    if (trimmedBefore.isEmpty())
        return true;
    // Marks set by earlier rows are already in the text, so they count as sentence ends here too.
    const QChar last = trimmedBefore.back();
    if (last == QLatin1Char('.') || last == QLatin1Char('!') || last == QLatin1Char('?') || last == QLatin1Char('\n'))
        return false;
    // Tested on the untrimmed copy, because trimmed() removes a line break at the end.
    if (before.endsWith(QLatin1Char('\n')))
        return false;
    static const QRegularExpression split(QStringLiteral("[^\\w']+"));
    const QStringList words = trimmedBefore.toLower().split(split, Qt::SkipEmptyParts);
    // Happens when only signs such as an opening bracket stand before the word.
    if (words.isEmpty())
        return false;
    const QString prev = words.last();
    // In "50 percent" the previous word is "50", so the digit test keeps "percent" a word. Empty
    // parts were skipped in the split, so at(0) is valid.
    if (prose.contains(prev) || prev.at(0).isDigit())
        return false;
    // "plus two" stays a word because a letter follows; "plus" before a full stop or at the end
    // passes.
    if (spoken == QLatin1String("plus")) {
        const QString after = text.mid(m.end(), 80).trimmed();
        if (!after.isEmpty() && after.at(0).isLetterOrNumber())
            return false;
    }
    return true;
}

} // namespace

// A code listed here that has neither an alias nor rows in the table is handled with the English
// rows.
QSet<QString> PunctuationDictation::supportedLanguages()
{
    QSet<QString> out;
    for (const char* code : {"en", "es", "de", "fr", "it", "pt", "nl", "ja", "zh-Hans", "zh-Hant", "ko", "ru", "pl",
                             "sv", "tr", "ar", "hi", "da", "nb", "fi", "cs", "el",      "hu",      "ro", "uk", "id",
                             "th", "vi", "he", "ca", "sk", "hr", "bg", "ms", "et",      "lv",      "lt", "sl", "sr"})
        out.insert(QString::fromLatin1(code));
    return out;
}

QString PunctuationDictation::transform(const QString& input, TransformContext& context) const
{
    QString code = context.languageCode();
    const auto aliases = stringMap(table("punctuation_rules").value(QLatin1String("languageAliases")));
    code = aliases.value(code, code);
    const auto& maps = wordMaps();
    // Indexing a const QHash returns a copy, which the reference keeps alive to the end of the
    // function.
    const Rows& rows = maps.contains(code) ? maps[code] : maps[QStringLiteral("en")];

    QString text = input;
    for (const Row& row : rows) {
        text = row.pattern->replaceBackwards(text,
                                             [&row](const RegexMatch& m, const QString& s) -> std::optional<QString> {
                                                 if (row.everyday && !readsAsMark(s, m, row.spoken))
                                                     return std::nullopt;
                                                 return row.replacement;
                                             });
    }
    // One round can leave pairs behind: four spaces become two, and only the next round makes them
    // one.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    // Trimming line by line removes blanks beside a line break but keeps the break itself.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = trimBlanks(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace sonatransform
