#pragma once
// Token tagging for English text: lexical class (noun, verb ...) and name type (person, place,
// organisation). The interface is what the text transformers use; WordNetTagger is our implementation.

#include <QList>
#include <QString>

#include <optional>

namespace sonavra::language {

enum class TagScheme { lexicalClass, nameType, nameTypeOrLexicalClass };
enum class TokenUnit { word, sentence };

enum class Tag {
    // lexical classes
    noun,
    verb,
    adjective,
    adverb,
    pronoun,
    determiner,
    particle,
    preposition,
    number,
    conjunction,
    interjection,
    otherWord,
    // punctuation and white space
    sentenceTerminator,
    openQuote,
    closeQuote,
    openParenthesis,
    closeParenthesis,
    dash,
    otherPunctuation,
    paragraphBreak,
    whitespace,
    // name types
    personalName,
    placeName,
    organizationName,
};

QString tagName(Tag tag);

struct TaggedToken
{
    qsizetype start = 0;  // UTF-16 offset
    qsizetype length = 0; // UTF-16 units
    std::optional<Tag> tag;
};

class Tagger
{
public:
    virtual ~Tagger() = default;
    virtual void setString(const QString& text) = 0;
    virtual const QString& string() const = 0;
    // Tag of the unit that contains `index`, in `scheme`; nothing outside the string.
    virtual std::optional<Tag> tagAt(qsizetype index, TokenUnit unit, TagScheme scheme) = 0;
    // Every unit of the whole string, in order: words, white space and punctuation (word unit),
    // or sentences (sentence unit, without tags).
    virtual QList<TaggedToken> tags(TokenUnit unit, TagScheme scheme) = 0;
};

} // namespace sonavra::language
