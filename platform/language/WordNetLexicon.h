#pragma once
// What the tagger knows of English words, read once per process from WordNet's database files
// (Debian's wordnet-base, /usr/share/wordnet) and our closed-class word list.

#include <QHash>
#include <QSet>
#include <QString>

#include "platform/language/Tagger.h"

#include <optional>

namespace sonavra::language {

class WordNetLexicon
{
public:
    struct OpenClass
    {
        float noun = 0, verb = 0, adjective = 0, adverb = 0; // weights from tagged sense counts
        bool any() const { return noun + verb + adjective + adverb > 0; }
    };
    struct NameInfo
    {
        Tag type = Tag::personalName; // the first capitalised sense that is a name
        bool commonFirst = false;     // the word's most frequent sense is a common (lower-case) one
    };

    // The process-wide lexicon; the directory comes from SONAVRA_WORDNET_DIR or /usr/share/wordnet.
    static const WordNetLexicon& shared();
    explicit WordNetLexicon(const QString& directory);

    bool loaded() const { return loaded_; }
    std::optional<Tag> closedClass(const QString& lower) const;
    bool inList(const char* list, const QString& lower) const;
    OpenClass openClass(const QString& lower) const;          // with WordNet's inflection rules
    std::optional<NameInfo> name(const QString& lower) const; // "new_york" for multi-word names
    int longestName() const { return longestName_; }

private:
    void loadIndex(const QString& path, int pos);
    void loadExceptions(const QString& path, int pos);
    void loadNames(const QString& directory);
    OpenClass lookup(const QString& lower) const;

    bool loaded_ = false;
    QHash<QString, OpenClass> open_;
    QHash<QString, QString> verbExceptions_, nounExceptions_, adjExceptions_;
    QHash<QString, NameInfo> names_;
    QHash<QString, Tag> closed_;
    QHash<QString, QSet<QString>> lists_;
    int longestName_ = 1; // words
};

} // namespace sonavra::language
