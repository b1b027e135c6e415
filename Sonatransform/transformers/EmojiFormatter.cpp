#include "Sonatransform/transformers/EmojiFormatter.h"

#include "Sonatransform/Support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace sonatransform {

using namespace support;

namespace {

struct Entry {
    QString replacement;
    RegexPtr expression;
};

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
                out.append({row.at(1).toString(), re});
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
                out.append({row.at(1).toString(), re});
        }
        return out;
    }();
    return list;
}

} // namespace

QString EmojiFormatter::transform(const QString& input, TransformContext&) const
{
    QString text = input;
    for (const Entry& e : phraseRegexes())
        text = e.expression->replaceAllLiteral(text, e.replacement);
    for (const Entry& e : wordRegexes())
        text = e.expression->replaceAllLiteral(text, e.replacement);
    return text;
}

} // namespace sonatransform
