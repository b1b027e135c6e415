/*
 * Decides whether a take may go through the audio engine and keeps what that path needs between
 * takes: the engine, one prepared vocabulary and the common-words lists. decodeAudio checks the
 * cheap conditions first, then loads the engine, prepares the words and decodes, all under one
 * recursive lock that the helpers take again. Text correction runs apart from this, with its own
 * lock and its own cached vocabulary. A missing bundle or word list is only requested through a
 * callback, and the current call goes on without it.
 */
#include "Sonavocab/SonavocabManager.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "Sonavocab/G2PModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace sonavocab {

SonavocabManager& SonavocabManager::shared()
{
    static SonavocabManager manager;
    return manager;
}

SonavocabManager::SonavocabManager() : SonavocabManager(Environment{}) {}

// Fills in only what the caller left unset, so a caller can replace the folder, the memory test or
// the thermal reading one by one. The two request callbacks get no default and are tested before
// each call.
SonavocabManager::SonavocabManager(Environment environment) : env_(std::move(environment))
{
    if (env_.root.isEmpty())
        env_.root = sonavra::Disk::modelsFolder() + QStringLiteral("/sonavocab");
    if (!env_.hasLargeMemory)
        env_.hasLargeMemory = [] { return sonavra::AppEnvironment::hasLargeMemory(); };
    if (!env_.thermal)
        env_.thermal = [] { return thermalState(); };
}

QString SonavocabManager::bundleDirectory() const
{
    return env_.root + QLatin1Char('/') + QLatin1String(bundleName);
}

// The presence of vocab.json alone stands for an installed bundle; a folder without it counts as
// missing and leads to an install request.
bool SonavocabManager::isBundleInstalled() const
{
    return QFileInfo::exists(bundleDirectory() + QStringLiteral("/vocab.json"));
}

QString SonavocabManager::commonWordsFileURL(const QString& key) const
{
    // The key becomes part of a file name, so "en" gives common-en.txt under the root, while
    // "../x" or "EN" gives an empty path.
    static const QRegularExpression safe(QStringLiteral("^[a-z]{2,3}$"));
    if (!safe.match(key).hasMatch())
        return {};
    return env_.root + QStringLiteral("/common-") + key + QStringLiteral(".txt");
}

void SonavocabManager::setRequestInstall(std::function<void()> request)
{
    // decodeAudio reads and calls this callback while holding the same lock, so it can't be
    // replaced in the middle of a call.
    std::lock_guard guard(audioLock_);
    env_.requestInstall = std::move(request);
}

void SonavocabManager::setRequestCommonWords(std::function<void(const QString&)> request)
{
    std::lock_guard guard(audioLock_);
    env_.requestCommonWords = std::move(request);
}

std::optional<DecodedAudio> SonavocabManager::decodeAudio(const std::vector<float>& samples, const QString& language,
                                                          const QStringList& vocabulary, bool allowsFullCompute)
{
    if (!allowsFullCompute || !env_.hasLargeMemory())
        return std::nullopt;
    // Read once, so both comparisons judge the same state even if the machine's temperature
    // changes meanwhile.
    const ThermalState thermal = env_.thermal();
    if (thermal == ThermalState::serious || thermal == ThermalState::critical)
        return std::nullopt;
    if (!SonavocabAudioEngine::supportsLanguage(language) || vocabulary.isEmpty())
        return std::nullopt;
    // Held until the decode ends: a second take, unload() and the setters wait for it. The lock
    // must be recursive, because loadEngine, prepareVocabulary and commonWords lock it again on
    // this thread.
    std::lock_guard guard(audioLock_);
    if (!isBundleInstalled()) {
        // The bundle is large: it installs in the background and this take uses the text path.
        if (env_.requestInstall)
            env_.requestInstall();
        return std::nullopt;
    }
    const std::shared_ptr<SonavocabAudioEngine> engine = loadEngine();
    if (!engine)
        return std::nullopt;
    // With "auto" the language isn't known yet, so there is nothing to prepare for. With a set
    // language, a list that yields no needles ends the take before any decoding. The preparation
    // stays in audioVocab_, where a later call with the same words and language finds it.
    if (language != QLatin1String("auto")) {
        const std::optional<PreparedVocabulary> prepared = prepareVocabulary(engine, vocabulary, language);
        if (!prepared || !prepared->hasNeedles())
            return std::nullopt;
    }
    engine->warmUp();
    DecodedAudio decoded = engine->decode(samples);
    if (decoded.isEmpty())
        return std::nullopt;
    return decoded;
}

std::shared_ptr<SonavocabAudioEngine> SonavocabManager::loadEngine()
{
    // Checking and creating under one lock keeps two callers from each building an engine. The
    // shared pointer lets a caller go on using its engine after unload() has dropped the manager's
    // copy.
    std::lock_guard guard(audioLock_);
    if (engine_)
        return engine_;
    if (!isBundleInstalled())
        return nullptr;
    try {
        // engine_ is assigned only once the constructor has returned, so a throw leaves it null
        // and the next call starts afresh.
        engine_ = std::make_shared<SonavocabAudioEngine>(bundleDirectory(), env_.root,
                                                         sonavra::ml::ComputeUnits::cpuOnly, true);
    } catch (const std::exception& error) {
        sonavra::Log::write(QStringLiteral("Sonavocab engine load failed"), error);
        // A bundle that does not load would fail on every take: it is removed, so the next take
        // that needs it installs it again.
        QDir(bundleDirectory()).removeRecursively();
        return nullptr;
    }
    return engine_;
}

// Keeps a single preparation, valid for one exact word list (order included) and one language key.
// Alternating between two languages therefore prepares again each time.
std::optional<PreparedVocabulary> SonavocabManager::prepareVocabulary(
    const std::shared_ptr<SonavocabAudioEngine>& engine, const QStringList& words, const QString& language)
{
    if (words.isEmpty() || !engine)
        return std::nullopt;
    const QString key = languageKey(language);
    if (!SonavocabAudioEngine::supportedLanguages().contains(key))
        return std::nullopt;
    std::lock_guard guard(audioLock_);
    const QString listFile = commonWordsFileURL(key);
    const bool listArrived = !listFile.isEmpty() && QFileInfo::exists(listFile);
    // A preparation made before the common-words list arrived judges ordinary words by the
    // looser thresholds: once the list is there it is made again.
    if (audioVocab_ && audioVocab_->words == words && audioVocab_->languageKey == key
        && (audioVocab_->withCommonWords || !listArrived))
        return audioVocab_->prepared;
    // Reached only when the cached preparation didn't fit, so the list is not requested again on
    // every take while the same words and language are reused.
    if (!listFile.isEmpty() && !listArrived && env_.requestCommonWords)
        env_.requestCommonWords(key); // this preparation goes on without the list
    const QSet<QString> common = commonWords(key);
    PreparedVocabulary prepared = engine->prepare(words, key, common);
    // The flag follows the words actually read, not the file's existence: a list that could not be
    // opened does not count as used.
    audioVocab_ = AudioVocab{prepared, words, key, !common.isEmpty()};
    return prepared;
}

// Only a non-empty list is cached. A missing file gives an empty set now and is looked for again
// at the next call, so a list that arrives later is picked up without unload().
QSet<QString> SonavocabManager::commonWords(const QString& key)
{
    std::lock_guard guard(audioLock_);
    const auto cached = commonWordsCache_.constFind(key);
    if (cached != commonWordsCache_.cend())
        return *cached;
    const QString path = commonWordsFileURL(key);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression newlines(QStringLiteral("\\r\\n|[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(newlines, Qt::SkipEmptyParts);
    const QSet<QString> words(lines.begin(), lines.end());
    if (!words.isEmpty())
        commonWordsCache_.insert(key, words);
    return words;
}

void SonavocabManager::unload()
{
    std::lock_guard guard(audioLock_);
    engine_.reset();
    audioVocab_.reset();
    commonWordsCache_.clear();
}

bool SonavocabManager::removeInstalledBundle()
{
    // Memory is emptied first, so no engine or word list outlives the files it came from here. The
    // root also holds the common-words lists, which go with the bundle.
    unload();
    return QDir(env_.root).removeRecursively();
}

void SonavocabManager::removeStaleBundles() const
{
    const QDir dir(env_.root);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // Only names with the bundle prefix are candidates: common-en.txt stays, the current
        // bundle stays, and an entry named n3-vocab-v1 would go.
        if (!name.startsWith(QLatin1String("n3-vocab")) || name == QLatin1String(bundleName))
            continue;
        const QString path = env_.root + QLatin1Char('/') + name;
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

QList<sonavra::RecordingSegment> SonavocabManager::recordingSegments(const QList<TranscriptSegment>& segments)
{
    QList<sonavra::RecordingSegment> out;
    for (const TranscriptSegment& segment : segments)
        out.append(sonavra::RecordingSegment{segment.text, segment.start, segment.end, std::nullopt, std::nullopt});
    return out;
}

SonavocabManager::Corrected SonavocabManager::applyVocabulary(const QString& text,
                                                              const QList<sonavra::RecordingSegment>& segments,
                                                              const QStringList& words)
{
    if (words.isEmpty())
        return Corrected{text, segments};
    return Corrected{textVocabulary(words)->apply(text).text, segments};
}

std::shared_ptr<const Vocabulary> SonavocabManager::textVocabulary(const QStringList& words)
{
    // A lock of its own, so text correction doesn't wait behind a running decode. The vocabulary
    // is const and shared: a caller can apply it after the lock is released, even if another list
    // replaces it meanwhile.
    std::lock_guard guard(lock_);
    if (!textVocab_ || textVocab_->words != words)
        textVocab_ = TextVocab{std::make_shared<const Vocabulary>(words), words};
    return textVocab_->vocabulary;
}

QString SonavocabManager::languageKey(const QString& code)
{
    return G2PModel::normalizeLanguage(code);
}

} // namespace sonavocab
