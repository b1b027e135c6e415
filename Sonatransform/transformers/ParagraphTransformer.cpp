/*
 * Splits a text into paragraphs by sentence. The context's tagger supplies the sentence ranges,
 * which are joined again in order, with a blank line before a sentence that opens with a listed
 * transition or once the paragraph is full.
 */
#include "Sonatransform/transformers/ParagraphTransformer.h"

#include "Sonatransform/Support.h"
#include "Sonatransform/TransformContext.h"
#include "platform/language/Tagger.h"

#include <QJsonObject>

namespace sonatransform {

using namespace support;
using sonavra::language::TagScheme;
using sonavra::language::TokenUnit;

namespace {

// A phrase must end at a blank, a comma or the end of the sentence. The listed phrases have to be
// in lower case, since only the sentence is lowered.
bool opensWithTransition(const QString& sentence)
{
    static const QStringList phrases = stringList(table("paragraph").value(QLatin1String("transitionPhrases")));
    const QString s = sentence.trimmed().toLower();
    for (const QString& p : phrases)
        if (s == p || s.startsWith(p + QLatin1Char(' ')) || s.startsWith(p + QLatin1Char(',')))
            return true;
    return false;
}

} // namespace

QString ParagraphTransformer::transform(const QString& text, TransformContext& context) const
{
    static const int maximum = table("paragraph").value(QLatin1String("maximumSentences")).toInt(4);
    context.tagger.setString(text);
    QStringList sentences;
    for (const auto& token : context.tagger.tags(TokenUnit::sentence, TagScheme::lexicalClass))
        sentences.append(text.mid(token.start, token.length));
    if (sentences.size() < 2)
        return text;
    QString result;
    int count = 0;
    for (int i = 0; i < sentences.size(); ++i) {
        // With a maximum of 4 and no transitions, breaks fall before sentences 5 and 9; a
        // transition restarts the count.
        if (i > 0 && (opensWithTransition(sentences[i]) || count >= maximum)) {
            result = trimBlanks(result) + QStringLiteral("\n\n");
            count = 0;
        }
        result += sentences[i];
        ++count;
    }
    return result.trimmed();
}

} // namespace sonatransform
