#pragma once
// The program's one owner of the vocabulary engine. This is its text path: corrections against the
// user's words by text alone, with the one cached text vocabulary, and the language key its caches
// are filed under.

#include "Sonavocab/Vocabulary.h"
#include "foundation/records/Recording.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace sonavocab {

class SonavocabManager {
public:
    struct Corrected {
        QString text;
        QList<sonavra::RecordingSegment> segments;
    };

    static SonavocabManager& shared();
    SonavocabManager() = default;

    // The text corrected by the vocabulary of `words` (rebuilt only when the list changes, order
    // included); segments unchanged. Never fails.
    Corrected applyVocabulary(const QString& text, const QList<sonavra::RecordingSegment>& segments,
        const QStringList& words);

    // Lower-cased; "auto" and every English code give "en"; Norwegian ("nb", "nn", "no") gives
    // "no"; otherwise the first piece between "-" and "_" ("zh-Hant" gives "zh").
    static QString languageKey(const QString& code);

private:
    struct TextVocab {
        std::shared_ptr<const Vocabulary> vocabulary;
        QStringList words;
    };
    std::mutex lock_;
    std::optional<TextVocab> textVocab_;
};

} // namespace sonavocab
