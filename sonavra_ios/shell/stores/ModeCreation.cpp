// Making new modes and reshaping existing ones: type defaults, names, keys, duplication.
#include "shell/stores/ModeManager.h"

#include "foundation/records/PathComponent.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace sonavra {

// applyTypeDefaults() picks from this list by random index, so symbols can be added or dropped
// freely as long as one remains.
const QStringList &ModeManager::customModeSymbols()
{
    static const QStringList symbols = {
        "compass.drawing",     "text.book.closed.fill",
        "apple.terminal.fill", "graduationcap.fill",
        "theatermasks.fill",   "film",
        "stethoscope",         "scroll.fill",
        "music.note.list",     "face.smiling",
        "text.bubble.fill",    "heart.rectangle.fill",
        "frying.pan.fill",     "pencil.and.outline",
        "translate",           "sailboat.fill",
        "eyeglasses",          "megaphone.fill",
        "briefcase.fill",      "triangle.fill",
        "diamond.fill",        "hexagon.fill",
        "bolt.fill",           "star.fill",
    };
    return symbols;
}

QString ModeManager::customPrompt()
{
    return QStringLiteral("Reformat the user's message. Fix grammar, spelling, and punctuation. Remove filler words "
                          "like \"um\" and \"uh\". Break long content into paragraphs. Keep the original tone and "
                          "meaning. Only output the cleaned text, nothing else.");
}

// Works on its own copy and returns it, so nothing is stored or announced here. The icon, prompt,
// diarize and language model switch are overwritten, including a prompt the user wrote; key, name
// and type stay as passed, so the caller sets the type itself.
Mode ModeManager::applyTypeDefaults(Mode mode, ModeType type) const
{
    const auto builtInPrompt = [type] {
        const auto prompt = defaultPrompt(type);
        return prompt ? prompt->content : QString();
    };
    switch (type) {
    case ModeType::voice:
        mode.iconName = QStringLiteral("person.wave.2.fill");
        mode.prompt.clear();
        mode.diarize = false;
        mode.languageModelEnabled = false;
        break;
    case ModeType::message:
    case ModeType::email:
    case ModeType::note:
        mode.iconName = type == ModeType::message ? QStringLiteral("message.fill")
                        : type == ModeType::email ? QStringLiteral("envelope.fill")
                                                  : QStringLiteral("text.document.fill");
        mode.prompt = builtInPrompt();
        mode.diarize = false;
        mode.languageModelEnabled = true;
        break;
    case ModeType::meeting: {
        mode.iconName = QStringLiteral("person.2.fill");
        mode.prompt = builtInPrompt();
        // Speakers are separated unless the policy says false: no policy function and a policy
        // without an answer both end as true.
        const std::optional<bool> policy = m_speakerPolicy ? m_speakerPolicy() : std::nullopt;
        mode.diarize = policy.value_or(true);
        mode.languageModelEnabled = true;
        // Only meetings replace the voice model; the other types keep the one the mode came with.
        mode.voiceModelID = QStringLiteral("sv-deepgram-nova-3");
        break;
    }
    case ModeType::custom:
        // bounded() excludes its upper limit, so 24 symbols give an index from 0 to 23.
        mode.iconName = customModeSymbols().at(QRandomGenerator::global()->bounded(int(customModeSymbols().size())));
        mode.prompt = customPrompt();
        mode.diarize = false;
        mode.languageModelEnabled = true;
        break;
    }
    return mode;
}

// The key also names the mode's file, hence the path check at the end, which throws before a
// caller has changed anything. "New Mode" becomes "new-mode", or "new-mode-" plus four uppercase
// hex digits when that key is taken.
QString ModeManager::uniqueKey(const QString &name) const
{
    QString key = name.toLower();
    key.replace(QLatin1Char(' '), QLatin1Char('-'));
    const bool taken = std::any_of(m_modes.begin(), m_modes.end(), [&](const Mode &m) { return m.key == key; });
    if (taken)
        key += QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(4);
    // A name such as "a/b" or ".x" cannot name a file: refuse it rather than make a key that
    // can't be saved.
    return requireSafePathComponent(key, QStringLiteral("mode key made from the name \"%1\"").arg(name));
}

// Names are compared exactly, case included. With "Email" and "Email 2" in the list, the base
// "Email" gives "Email 3". A mode being renamed passes its own key as ignoringKey, so that its
// present name doesn't count as taken.
QString ModeManager::uniqueName(const QString &base, const std::optional<QString> &ignoringKey) const
{
    const auto taken = [&](const QString &candidate) {
        return std::any_of(m_modes.begin(), m_modes.end(), [&](const Mode &m) {
            return m.name == candidate && (!ignoringKey || m.key != *ignoringKey);
        });
    };
    QString candidate = base;
    for (int counter = 2; taken(candidate); ++counter)
        candidate = base + QLatin1Char(' ') + QString::number(counter);
    return candidate;
}

Mode ModeManager::makeMode(ModeType type, const std::optional<QString> &name) const
{
    // A given name counts only for custom modes; the other types use their title whatever was
    // passed.
    const QString base = type == ModeType::custom ? (name && !name->isEmpty() ? *name : QStringLiteral("New Mode"))
                                                  : title(type);
    const Mode &defaults = Mode::defaultVoiceMode();
    Mode mode;
    // Made from the base, not the numbered name: a second "New Mode" is called "New Mode 2", but
    // its key is "new-mode" with a random ending.
    mode.key = uniqueKey(base);
    mode.name = uniqueName(base);
    mode.type = type;
    mode.voiceModelID = defaults.voiceModelID;
    mode.language = defaults.language;
    mode.languageModelProviderID = defaults.languageModelProviderID;
    mode.languageModelID = defaults.languageModelID;
    mode.translateToEnglish = mode.literalPunctuation = mode.realtimeOutput = mode.diarize = false;
    mode.languageModelEnabled = type != ModeType::voice;
    mode.languageModelAPIKey.clear();
    mode.prompt.clear();
    mode.useSystemAudio = false;
    mode.mediaPlaybackBehavior = MediaPlaybackBehavior::auto_;
    // Must come last, since it replaces some of the neutral values set above, such as diarize and
    // the voice model for a meeting.
    return applyTypeDefaults(mode, type);
}

// Takes the first type in allModeTypes() order that no mode has yet, and custom once all are in
// use. The result isn't added to the list, so a second call before the caller stores it picks the
// same type.
Mode ModeManager::makeNewMode() const
{
    for (ModeType type : allModeTypes()) {
        const bool used = std::any_of(m_modes.begin(), m_modes.end(), [&](const Mode &m) { return m.type == type; });
        if (!used)
            return makeMode(type);
    }
    return makeMode(ModeType::custom);
}

// The key stays the same, so storing the result with updateMode() replaces the mode and its file
// instead of adding another.
Mode ModeManager::changeType(const Mode &mode, ModeType type) const
{
    Mode changed = mode;
    const QList<ModeType> types = allModeTypes();
    // A name equal to any type's title follows the new type; a name the user chose stays. "Email
    // 2" equals no plain title, so it stays too.
    const bool nameIsATitle = std::any_of(types.begin(), types.end(),
                                          [&](ModeType t) { return mode.name == title(t); });
    if (nameIsATitle)
        changed.name = uniqueName(title(type), mode.key);
    changed.type = type;
    return applyTypeDefaults(changed, type);
}

// Strips one trailing number so that copies count on from the original: "Email 2" gives "Email",
// and "Plan 2 3" gives "Plan 2". A name that is only digits doesn't match and is returned whole.
QString ModeManager::baseName(const QString &name)
{
    static const QRegularExpression numbered(QStringLiteral(R"(^(.+?)\s+\d+$)"),
                                             QRegularExpression::UseUnicodePropertiesOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    const auto match = numbered.match(name);
    return match.hasMatch() ? match.captured(1) : name;
}

Mode ModeManager::duplicateMode(const Mode &mode)
{
    const QString base = baseName(mode.name);
    Mode copy = mode;
    copy.key = uniqueKey(base);
    copy.name = uniqueName(base);
    // The key is new, so updateMode() appends the copy and schedules its file. The active mode
    // doesn't change.
    updateMode(copy, m_saveDelay);
    return copy;
}

} // namespace sonavra
