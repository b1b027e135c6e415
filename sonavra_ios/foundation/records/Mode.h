#pragma once

#include "foundation/records/Prompt.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QSettings;

namespace sonavra {

// The kind of a mode; raw values equal the case names, in the order every list shows them.
enum class ModeType { voice, message, email, note, meeting, custom };

QString rawValue(ModeType type);
std::optional<ModeType> modeTypeFromRaw(const QString &raw); // exact, case-sensitive
QList<ModeType> allModeTypes();
QString title(ModeType type);              // localized; "Mail" for email
QString defaultDescription(ModeType type); // localized
// The built-in prompt of message, email, note and meeting; none for voice and custom.
std::optional<Prompt> defaultPrompt(ModeType type);

// What happens to other apps' audio while recording. The raw value (the English title) is
// what is stored.
// `auto_` ("Use Default") defers to the app-wide setting.
enum class MediaPlaybackBehavior { auto_, mix, lower, pause };

QString rawValue(MediaPlaybackBehavior behavior);
std::optional<MediaPlaybackBehavior> mediaPlaybackBehaviorFromRaw(const QString &raw);
QList<MediaPlaybackBehavior> allMediaPlaybackBehaviors();
QString title(MediaPlaybackBehavior behavior); // localized raw value

// Key of the app-wide setting in the app-group defaults suite.
inline constexpr const char *mediaPlaybackBehaviorDefaultsKey = "mediaPlaybackBehavior";
// The app-wide setting: the stored raw value, or `pause` when absent or not a raw value.
MediaPlaybackBehavior storedMediaPlaybackBehavior(const QSettings &appGroupDefaults);
MediaPlaybackBehavior mediaPlaybackBehaviorFromStored(const std::optional<QString> &stored);

// One named dictation configuration of the user.
struct Mode
{
    QString key; // stable identifier, unique among the user's modes
    QString name;
    QString iconName = QStringLiteral("person.wave.2.fill");
    ModeType type = ModeType::voice;
    QString voiceModelID = QStringLiteral("nv-1");
    QString language = QStringLiteral("en"); // language code, "auto" for detection
    bool translateToEnglish = false;
    bool literalPunctuation = false;
    bool realtimeOutput = false;
    bool diarize = false;
    bool languageModelEnabled = false;
    QString languageModelProviderID = QStringLiteral("sonavra");
    QString languageModelID = QStringLiteral("nl-1");
    // A credential: never written to the mode file; kept in the Vault, one item per mode key.
    QString languageModelAPIKey;
    QString prompt; // the user's own prompt, used by custom modes
    bool useSystemAudio = false;
    MediaPlaybackBehavior mediaPlaybackBehavior = MediaPlaybackBehavior::auto_;

    bool operator==(const Mode &) const = default;

    static const Mode &defaultVoiceMode();
    // The same record under the name other parts of the app use for it.
    static const Mode &defaultMode() { return defaultVoiceMode(); }

    // The prompt the language-model step uses: empty for voice, the built-in prompt's content
    // for the four built-in kinds, the mode's own prompt for custom.
    QString promptContent() const;

    // Every key except "languageModelAPIKey", always written.
    QJsonObject toJson() const;
    // Throws DecodingError. Older files that still carry "languageModelAPIKey" decode with it.
    static Mode fromJson(const QJsonValue &json);
};

size_t qHash(ModeType type, size_t seed = 0) noexcept;
size_t qHash(MediaPlaybackBehavior behavior, size_t seed = 0) noexcept;
size_t qHash(const Mode &mode, size_t seed = 0) noexcept;

} // namespace sonavra
