/*
 * Lower-cases a text except for the words worth keeping. The tagger splits the text into words and
 * marks names; transform copies the kept words as they are and lower-cases the stretches between
 * them, with pos marking how far it has got.
 */
#include "Sonatransform/transformers/LowercaseTransformer.h"

#include "Sonatransform/Support.h"
#include "Sonatransform/TransformContext.h"
#include "platform/language/Tagger.h"

namespace sonatransform {

using namespace support;
using sonavra::language::Tag;
using sonavra::language::TagScheme;
using sonavra::language::TokenUnit;

namespace {

// True when a capital directly follows a small letter, as in "eBook". "Hello" and "HELLO" do not
// count.
bool isMixedCase(const QString& token)
{
    const auto chars = token.toUcs4();
    if (chars.size() < 2)
        return false;
    bool previousLower = false;
    for (char32_t c : chars) {
        if (previousLower && isUpperCase(c))
            return true;
        previousLower = isLowerCase(c);
    }
    return false;
}

} // namespace

QString LowercaseTransformer::transform(const QString& text, TransformContext& context) const
{
    // The tags below refer to this string, so it has to be set first.
    context.tagger.setString(text);
    QString result;
    qsizetype pos = 0;
    for (const auto& token : context.tagger.tags(TokenUnit::word, TagScheme::nameType)) {
        const QString word = text.mid(token.start, token.length);
        const bool name = token.tag == Tag::personalName || token.tag == Tag::placeName
                          || token.tag == Tag::organizationName;
        if (!name && word != QLatin1String("I") && !isMixedCase(word))
            continue;
        result += text.mid(pos, token.start - pos).toLower();
        result += word;
        pos = token.start + token.length;
    }
    // Covers the text behind the last kept word, or the whole text if there was none.
    result += text.mid(pos).toLower();
    return result;
}

} // namespace sonatransform
