#include "Sonatransform/transformers/EmojiFormatter.h"

#include "Sonatransform/Support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace sonatransform {

using namespace support;

namespace {

struct Entry
{
    QString replacement;
    RegexPtr expression;
    QString firstWord; // lower-cased: the expression cannot match a text without this word
};

QString firstWordOf(const QString& name)
{
    qsizetype end = 0;
    while (end < name.size() && (name.at(end).isLetterOrNumber() || name.at(end) == QLatin1Char('_')))
        ++end;
    return name.left(end).toLower();
}

// Every word of the text, lower-cased: a quick test that spares most of the 2048 expressions.
QSet<QString> wordsOf(const QString& text)
{
    QSet<QString> words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !(text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_')))
            ++i;
        const qsizetype start = i;
        while (i < text.size()
               && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_') || text.at(i).isMark()))
            ++i;
        if (i > start)
            words.insert(text.mid(start, i - start).toLower());
    }
    return words;
}

// Phrases of everyday words ("once and for all", "high five") name a symbol only when the
// speaker says so: they need the following "emoji", "emoticon", "symbol" or "sign".
const QString kWordTrigger = QStringLiteral("\\s+(?:emoji|emoticon)\\b");
const QString kPhraseTrigger = QStringLiteral("\\s+(?:emoji|emoticon|symbol|sign)\\b");

const QList<Entry>& phraseRegexes()
{
    static const QList<Entry> list = [] {
        const QJsonObject t = table("emoji");
        QSet<QString> needTrigger;
        for (const QString& p : stringList(t.value(QLatin1String("phrasesNeedingTrigger"))))
            needTrigger.insert(p);
        QList<Entry> out;
        for (const QJsonValue& v : t.value(QLatin1String("phrases")).toArray()) {
            const QJsonArray row = v.toArray();
            const QString name = row.at(0).toString();
            QString pattern = QStringLiteral("\\b") + Regex::escape(name);
            pattern += needTrigger.contains(name) ? kPhraseTrigger : QStringLiteral("\\b");
            if (auto re = Regex::compile(pattern, Regex::CaseInsensitive))
                out.append({row.at(1).toString(), re, firstWordOf(name)});
        }
        return out;
    }();
    return list;
}

const QList<Entry>& wordRegexes()
{
    static const QList<Entry> list = [] {
        QList<Entry> out;
        for (const QJsonValue& v : table("emoji").value(QLatin1String("words")).toArray()) {
            const QJsonArray row = v.toArray();
            if (auto re = Regex::compile(QStringLiteral("\\b") + Regex::escape(row.at(0).toString()) + kWordTrigger,
                                         Regex::CaseInsensitive))
                out.append({row.at(1).toString(), re, firstWordOf(row.at(0).toString())});
        }
        return out;
    }();
    return list;
}

} // namespace

QString EmojiFormatter::transform(const QString& input, TransformContext&) const
{
    QString text = input;
    const QSet<QString> words = wordsOf(text);
    for (const Entry& e : phraseRegexes()) {
        if (!words.contains(e.firstWord))
            continue;
        // Replacements only remove words, so the set stays a safe superset.
        text = e.expression->replaceAllLiteral(text, e.replacement);
    }
    if (!words.contains(QStringLiteral("emoji")) && !words.contains(QStringLiteral("emoticon")))
        return text;
    for (const Entry& e : wordRegexes())
        if (words.contains(e.firstWord))
            text = e.expression->replaceAllLiteral(text, e.replacement);
    return text;
}

} // namespace sonatransform
