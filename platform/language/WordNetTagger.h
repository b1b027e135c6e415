#pragma once
// A rule tagger over WordNet: each word's lexical class comes from WordNet's sense counts,
// steered by its neighbours (a determiner before it makes a noun, a pronoun or "to" a verb);
// names come from WordNet's person, location and group senses plus capitalisation in context.
//
// What it cannot do: it looks one word to each side and has no sentence grammar, so a word that
// can be a noun or a verb in the same slot ("they saw the light fade") may get the wrong class;
// words WordNet lacks are guessed from their ending; names must be capitalised, a capitalised
// unknown word inside a sentence is taken for a personal name, and one at the start of a
// sentence for a name only when WordNet's first sense of it is one; English only.

#include "platform/language/Tagger.h"
#include "platform/language/TextBoundaries.h"

namespace sonavra::language {

class WordNetLexicon;

class WordNetTagger final : public Tagger
{
public:
    explicit WordNetTagger(const WordNetLexicon* lexicon = nullptr); // nullptr: the shared lexicon

    void setString(const QString& text) override;
    const QString& string() const override { return text_; }
    std::optional<Tag> tagAt(qsizetype index, TokenUnit unit, TagScheme scheme) override;
    QList<TaggedToken> tags(TokenUnit unit, TagScheme scheme) override;

private:
    struct Token
    {
        TextRange range;
        Tag lexical = Tag::otherWord;
        std::optional<Tag> name;
    };
    void analyse();
    void tagSentence(const QList<int>& words);
    void nameSentence(const QList<int>& words);
    std::optional<Tag> tagOf(const Token& token, TagScheme scheme) const;
    QString lower(int token) const;
    QString word(int token) const;

    const WordNetLexicon* lexicon_;
    QString text_;
    bool analysed_ = false;
    QList<Token> tokens_;
    QList<TextRange> sentences_;
};

} // namespace sonavra::language
