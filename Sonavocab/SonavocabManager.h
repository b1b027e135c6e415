#pragma once
// The program's one owner of the vocabulary engine. This is its text path: corrections against the
// user's words by text alone, with the one cached text vocabulary, and the language key its caches
// are filed under.

#include "Sonavocab/SonavocabAudioEngine.h"
#include "Sonavocab/ThermalState.h"
#include "Sonavocab/Vocabulary.h"
#include "foundation/records/Recording.h"

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace sonavocab {

class SonavocabManager
{
public:
    struct Corrected
    {
        QString text;
        QList<sonavra::RecordingSegment> segments;
    };

    // What the audio path may use of the machine; the defaults read the real one.
    struct Environment
    {
        QString root;                         // the vocabulary root; default: "sonavocab" in the models folder
        std::function<bool()> hasLargeMemory; // at least 6 GiB
        std::function<ThermalState()> thermal;
        // Asked to install the bundle in the background when a take needs it and it is missing;
        // that take uses the text path.
        std::function<void()> requestInstall;
        // Asked to fetch a language's common-words list in the background when it is missing.
        std::function<void(const QString& key)> requestCommonWords;
    };

    static SonavocabManager& shared();
    SonavocabManager();
    explicit SonavocabManager(Environment environment);

    static constexpr const char* bundleName = "n3-vocab-v2-160MB";
    QString root() const { return env_.root; }
    QString bundleDirectory() const;
    bool isBundleInstalled() const;
    // Empty for a key that is not two or three lower-case letters.
    QString commonWordsFileURL(const QString& key) const;
    void setRequestInstall(std::function<void()> request);
    void setRequestCommonWords(std::function<void(const QString&)> request);

    // The take's decoded audio, or nothing when the audio path may not run for it (full compute
    // not allowed, small memory, a hot machine, an unsupported language, no words, no bundle, no
    // engine, or for a set language no needles). Blocks while the models run.
    std::optional<DecodedAudio> decodeAudio(const std::vector<float>& samples, const QString& language,
                                            const QStringList& vocabulary, bool allowsFullCompute);
    std::shared_ptr<SonavocabAudioEngine> loadEngine();
    std::optional<PreparedVocabulary> prepareVocabulary(const std::shared_ptr<SonavocabAudioEngine>& engine,
                                                        const QStringList& words, const QString& language);
    QSet<QString> commonWords(const QString& key);
    // Drops the engine, the prepared vocabulary and the common words; the text vocabulary stays.
    void unload();
    // Unloads and deletes the vocabulary root. Returns false when the folder could not be removed.
    bool removeInstalledBundle();
    void removeStaleBundles() const;
    static QList<sonavra::RecordingSegment> recordingSegments(const QList<TranscriptSegment>& segments);

    // The text corrected by the vocabulary of `words` (rebuilt only when the list changes, order
    // included); segments unchanged. Never fails.
    Corrected applyVocabulary(const QString& text, const QList<sonavra::RecordingSegment>& segments,
                              const QStringList& words);
    // The cached text vocabulary of `words`, built again only when the list differs.
    std::shared_ptr<const Vocabulary> textVocabulary(const QStringList& words);

    // The engine's language key (G2PModel::normalizeLanguage).
    static QString languageKey(const QString& code);

private:
    struct TextVocab
    {
        std::shared_ptr<const Vocabulary> vocabulary;
        QStringList words;
    };
    struct AudioVocab
    {
        PreparedVocabulary prepared;
        QStringList words;
        QString languageKey;
        bool withCommonWords = false; // made with the language's common-words list
    };
    std::mutex lock_;
    std::optional<TextVocab> textVocab_;
    std::recursive_mutex audioLock_;
    Environment env_;
    std::shared_ptr<SonavocabAudioEngine> engine_;
    std::optional<AudioVocab> audioVocab_;
    QHash<QString, QSet<QString>> commonWordsCache_;
};

} // namespace sonavocab
