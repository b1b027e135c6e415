/*
 * Converts modes, their types and their media playback behaviours between enum values, stored
 * strings, translated titles and JSON. Two constant tables, indexed by the enum value, supply the
 * text: encoding looks up a row by index, and decoding compares strings until one matches.
 * Mode::fromJson builds a record key by key, borrowing several defaults from the shared voice
 * mode, and throws on a type or behaviour string it does not know. The hash functions at the end
 * let these values serve as keys in Qt hash containers.
 */
#include "foundation/records/Mode.h"

#include "foundation/records/Json.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QSettings>

namespace sonavra {

namespace {

// One row per mode type. The title and description are English source strings that double as
// translation lookup keys, so rewording one detaches it from its existing translations.
struct TypeInfo
{
    ModeType type;
    const char *raw;
    const char *title;
    const char *description;
};

// Rows must stay in the order of the ModeType enumerators, because info() picks a row by position
// and never checks the row's own type field.
const TypeInfo typeInfo[] = {
    {ModeType::voice, "voice", "Voice", "Directly transcribe your voice, no AI post processing."},
    {ModeType::message, "message", "Message", "Correct any grammar issues, awkward wording or punctuation mistakes."},
    {ModeType::email, "email", "Mail",
     "Turn into typical email format, include a greeting, sign off, and highlight key information."},
    {ModeType::note, "note", "Note",
     "Restructure the text for note-taking, emphasizing key points, ideas, or action items."},
    {ModeType::meeting, "meeting", "Meeting",
     "Summarize the meeting transcript into structured notes with action items."},
    {ModeType::custom, "custom", "Custom", "Define your own formatting rules and prompts for specific use cases."},
};

// Indexes the table without a bounds check, so only declared enumerators may be passed.
// ModeType::email has the value 2 and gets the third row, whose raw value is "email" and whose
// title is "Mail".
const TypeInfo &info(ModeType type)
{
    return typeInfo[int(type)];
}

// Indexed by MediaPlaybackBehavior, so the order must follow that enum: lower is 2 and gives
// "Lower Volume". Each string is at once the stored value and the translation key; rewording one
// makes values saved earlier unreadable.
const char *const behaviorRaw[] = {"Use Default", "Keep Playing", "Lower Volume", "Pause"};

} // namespace

QString rawValue(ModeType type)
{
    return QString::fromLatin1(info(type).raw);
}

std::optional<ModeType> modeTypeFromRaw(const QString &raw)
{
    for (const TypeInfo &t : typeInfo)
        if (raw == QLatin1String(t.raw))
            return t.type;
    return std::nullopt;
}

QList<ModeType> allModeTypes()
{
    // Written out by hand, so a new enumerator has to be added here as well as to the table.
    return {ModeType::voice, ModeType::message, ModeType::email, ModeType::note, ModeType::meeting, ModeType::custom};
}

QString title(ModeType type)
{
    return QCoreApplication::translate("ModeType", info(type).title);
}

QString defaultDescription(ModeType type)
{
    return QCoreApplication::translate("ModeType", info(type).description);
}

std::optional<Prompt> defaultPrompt(ModeType type)
{
    switch (type) {
    case ModeType::message:
        return Prompt::message();
    case ModeType::email:
        return Prompt::email();
    case ModeType::note:
        return Prompt::note();
    case ModeType::meeting:
        return Prompt::meeting();
    // Naming these two cases instead of using a default label lets a compiler warn when a new mode
    // type is not handled here.
    case ModeType::voice:
    case ModeType::custom:
        break;
    }
    return std::nullopt;
}

QString rawValue(MediaPlaybackBehavior behavior)
{
    return QString::fromLatin1(behaviorRaw[int(behavior)]);
}

std::optional<MediaPlaybackBehavior> mediaPlaybackBehaviorFromRaw(const QString &raw)
{
    // Searches only what allMediaPlaybackBehaviors() lists; a behaviour left out of that list
    // could be written but not read back. The match is exact, so "pause" in lower case finds
    // nothing.
    for (MediaPlaybackBehavior b : allMediaPlaybackBehaviors())
        if (raw == rawValue(b))
            return b;
    return std::nullopt;
}

QList<MediaPlaybackBehavior> allMediaPlaybackBehaviors()
{
    return {MediaPlaybackBehavior::auto_, MediaPlaybackBehavior::mix, MediaPlaybackBehavior::lower,
            MediaPlaybackBehavior::pause};
}

QString title(MediaPlaybackBehavior behavior)
{
    return QCoreApplication::translate("MediaPlaybackBehavior", behaviorRaw[int(behavior)]);
}

// An unknown string gives pause here, whereas Mode::fromJson throws for one. "Use Default" is
// itself a known raw value, so it comes back as auto_ and not as pause.
MediaPlaybackBehavior mediaPlaybackBehaviorFromStored(const std::optional<QString> &stored)
{
    if (!stored)
        return MediaPlaybackBehavior::pause;
    return mediaPlaybackBehaviorFromRaw(*stored).value_or(MediaPlaybackBehavior::pause);
}

MediaPlaybackBehavior storedMediaPlaybackBehavior(const QSettings &appGroupDefaults)
{
    const QVariant value = appGroupDefaults.value(QLatin1String(mediaPlaybackBehaviorDefaultsKey));
    // A missing key yields an invalid QVariant, whose type is not QString, so absence and a value
    // of another type both end here without any conversion to text.
    if (value.typeId() != QMetaType::QString)
        return MediaPlaybackBehavior::pause;
    return mediaPlaybackBehaviorFromStored(value.toString());
}

const Mode &Mode::defaultVoiceMode()
{
    // Built once, on the first call, and shared for the life of the process. Only key and name are
    // set; everything else keeps the member initialisers from the struct, which thereby also
    // become the fallbacks in fromJson.
    static const Mode mode = [] {
        Mode m;
        m.key = QStringLiteral("voice");
        m.name = QStringLiteral("Voice");
        return m;
    }();
    return mode;
}

QString Mode::promptContent() const
{
    // The mode's own prompt counts only for custom. A message mode with text in prompt still gets
    // the built-in content, and that text is ignored.
    if (type == ModeType::custom)
        return prompt;
    const auto builtIn = defaultPrompt(type);
    return builtIn ? builtIn->content : QString();
}

// The key names must match those in fromJson. Since the API key is left out, a record that goes
// through toJson and fromJson comes back with that field empty, and compares unequal if it held
// one.
QJsonObject Mode::toJson() const
{
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("name"), name},
        {QStringLiteral("iconName"), iconName},
        {QStringLiteral("type"), rawValue(type)},
        {QStringLiteral("voiceModelID"), voiceModelID},
        {QStringLiteral("language"), language},
        {QStringLiteral("translateToEnglish"), translateToEnglish},
        {QStringLiteral("literalPunctuation"), literalPunctuation},
        {QStringLiteral("realtimeOutput"), realtimeOutput},
        {QStringLiteral("diarize"), diarize},
        {QStringLiteral("languageModelEnabled"), languageModelEnabled},
        {QStringLiteral("languageModelProviderID"), languageModelProviderID},
        {QStringLiteral("languageModelID"), languageModelID},
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("useSystemAudio"), useSystemAudio},
        {QStringLiteral("mediaPlaybackBehavior"), rawValue(mediaPlaybackBehavior)},
    };
}

Mode Mode::fromJson(const QJsonValue &value)
{
    const auto o = json::ObjectReader::of(value);
    const Mode &d = defaultVoiceMode();
    Mode m;
    // Read in this order: the default type depends on the prompt.
    m.key = o.requiredString(QStringLiteral("key"));
    m.name = o.requiredString(QStringLiteral("name"));
    m.prompt = o.string(QStringLiteral("prompt"), QString());
    // A type that is present but unknown fails the decode instead of falling back, so a mode is
    // not silently turned into another kind.
    if (const auto raw = o.optionalString(QStringLiteral("type"))) {
        const auto type = modeTypeFromRaw(*raw);
        if (!type)
            throw DecodingError(DecodingErrorKind::invalidValue, QStringLiteral("type"),
                                QStringLiteral("\"%1\" is not a mode type").arg(*raw));
        m.type = *type;
    } else {
        // Without a type, a non-empty prompt marks the mode as custom, since no other type would
        // use that prompt. With {"key": "a", "name": "B", "prompt": "Be brief"} the result is
        // custom; without the prompt it is voice.
        m.type = m.prompt.isEmpty() ? d.type : ModeType::custom;
    }
    m.iconName = o.string(QStringLiteral("iconName"), d.iconName);
    m.voiceModelID = o.string(QStringLiteral("voiceModelID"), d.voiceModelID);
    m.language = o.string(QStringLiteral("language"), d.language);
    // GB is the ISO region code for the United Kingdom, so the other spelling is normalised on
    // reading; the next toJson writes "en-GB".
    if (m.language == QLatin1String("en-UK"))
        m.language = QStringLiteral("en-GB");
    m.translateToEnglish = o.boolean(QStringLiteral("translateToEnglish"), false);
    m.literalPunctuation = o.boolean(QStringLiteral("literalPunctuation"), false);
    m.realtimeOutput = o.boolean(QStringLiteral("realtimeOutput"), false);
    m.diarize = o.boolean(QStringLiteral("diarize"), false);
    m.languageModelEnabled = o.boolean(QStringLiteral("languageModelEnabled"), false);
    m.languageModelProviderID = o.string(QStringLiteral("languageModelProviderID"), d.languageModelProviderID);
    m.languageModelID = o.string(QStringLiteral("languageModelID"), d.languageModelID);
    // Since toJson omits this key, a value read here is gone from the document once the mode is
    // written again.
    m.languageModelAPIKey = o.string(QStringLiteral("languageModelAPIKey"), d.languageModelAPIKey);
    m.useSystemAudio = o.boolean(QStringLiteral("useSystemAudio"), false);
    if (const auto raw = o.optionalString(QStringLiteral("mediaPlaybackBehavior"))) {
        const auto behavior = mediaPlaybackBehaviorFromRaw(*raw);
        if (!behavior)
            throw DecodingError(DecodingErrorKind::invalidValue, QStringLiteral("mediaPlaybackBehavior"),
                                QStringLiteral("\"%1\" is not a media playback behaviour").arg(*raw));
        m.mediaPlaybackBehavior = *behavior;
    } else {
        // A mode that says nothing defers to the app-wide setting, while the app-wide setting
        // itself falls back to pause.
        m.mediaPlaybackBehavior = MediaPlaybackBehavior::auto_;
    }
    return m;
}

size_t qHash(ModeType type, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(type));
}

size_t qHash(MediaPlaybackBehavior behavior, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(behavior));
}

// Covers the same fields that operator== compares, so equal modes hash alike. The first result
// seeds the second call, making the final value depend on both groups. A field excluded from
// equality must not be added here.
size_t qHash(const Mode &m, size_t seed) noexcept
{
    seed = qHashMulti(seed, m.key, m.name, m.iconName, m.type, m.voiceModelID, m.language, m.translateToEnglish,
                      m.literalPunctuation, m.realtimeOutput, m.diarize, m.languageModelEnabled);
    return qHashMulti(seed, m.languageModelProviderID, m.languageModelID, m.languageModelAPIKey, m.prompt,
                      m.useSystemAudio, m.mediaPlaybackBehavior);
}

} // namespace sonavra
