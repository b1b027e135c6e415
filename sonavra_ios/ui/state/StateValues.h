/*
 * Wraps records in copyable gadgets whose getters read from one public record member, so C++ can
 * hand over a whole record and take it back without mapping its fields a second time. Enumerations
 * cross through the from and to functions of StateEnums.h, and an absent optional text becomes an
 * empty string. A wrapper has no link to the place its record came from: a later change there
 * shows only once a new value is handed over. Equality is left to the record. The last type
 * carries the outcome of a command instead of a record.
 */
#pragma once

// Records as QML values: a copy of the record behind typed, read-only properties (the mode's
// are writable, so an editor changes its copy and hands it back to ModeManager.saveMode).

#include "foundation/records/Mode.h"
#include "foundation/records/Recording.h"
#include "foundation/records/Stats.h"
#include "models/Model.h"
#include "ui/state/StateEnums.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// A dictation mode; the API key stays out of QML (only whether one is set shows).
class ModeValue
{
    // A gadget has no signals, so a change to one of these properties notifies nobody by itself.
    // The enumeration types are spelled with their namespace because the meta-object system keeps
    // type names as text and has to find them from outside it. Two properties have no WRITE:
    // hasLanguageModelAPIKey and promptContent, which are both derived from the record.
    Q_GADGET
    QML_VALUE_TYPE(modeValue)
    Q_PROPERTY(QString key READ key WRITE setKey)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName)
    Q_PROPERTY(sonavra::ModeTypeEnum::Value type READ type WRITE setType)
    Q_PROPERTY(QString voiceModelID READ voiceModelID WRITE setVoiceModelID)
    Q_PROPERTY(QString language READ language WRITE setLanguage)
    Q_PROPERTY(bool translateToEnglish READ translateToEnglish WRITE setTranslateToEnglish)
    Q_PROPERTY(bool literalPunctuation READ literalPunctuation WRITE setLiteralPunctuation)
    Q_PROPERTY(bool realtimeOutput READ realtimeOutput WRITE setRealtimeOutput)
    Q_PROPERTY(bool diarize READ diarize WRITE setDiarize)
    Q_PROPERTY(bool languageModelEnabled READ languageModelEnabled WRITE setLanguageModelEnabled)
    Q_PROPERTY(QString languageModelProviderID READ languageModelProviderID WRITE setLanguageModelProviderID)
    Q_PROPERTY(QString languageModelID READ languageModelID WRITE setLanguageModelID)
    Q_PROPERTY(bool hasLanguageModelAPIKey READ hasLanguageModelAPIKey)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt)
    Q_PROPERTY(QString promptContent READ promptContent)
    Q_PROPERTY(bool useSystemAudio READ useSystemAudio WRITE setUseSystemAudio)
    Q_PROPERTY(sonavra::MediaPlaybackBehaviorEnum::Value mediaPlaybackBehavior READ mediaPlaybackBehavior WRITE
                   setMediaPlaybackBehavior)
public:
    ModeValue() = default;
    // Inside the parentheses, value names the parameter, which hides the member of the same name;
    // the record is taken by value and then moved, so a caller's temporary need not be copied
    // again.
    explicit ModeValue(Mode value) : value(std::move(value)) {}
    QString key() const { return value.key; }
    // Takes any text unchecked. A key that cannot name a file matters only when the mode is handed
    // back, where it is not stored (see StateAccess::updateMode).
    void setKey(const QString &v) { value.key = v; }
    QString name() const { return value.name; }
    void setName(const QString &v) { value.name = v; }
    QString iconName() const { return value.iconName; }
    void setIconName(const QString &v) { value.iconName = v; }
    sonavra::ModeTypeEnum::Value type() const { return ModeTypeEnum::from(value.type); }
    // The counterpart of type(): to() turns the QML number back into the record's enumeration,
    // relying on the pairs checked in StateEnums.cpp.
    void setType(const sonavra::ModeTypeEnum::Value &v) { value.type = ModeTypeEnum::to(v); }
    QString voiceModelID() const { return value.voiceModelID; }
    void setVoiceModelID(const QString &v) { value.voiceModelID = v; }
    QString language() const { return value.language; }
    void setLanguage(const QString &v) { value.language = v; }
    bool translateToEnglish() const { return value.translateToEnglish; }
    void setTranslateToEnglish(const bool &v) { value.translateToEnglish = v; }
    bool literalPunctuation() const { return value.literalPunctuation; }
    void setLiteralPunctuation(const bool &v) { value.literalPunctuation = v; }
    bool realtimeOutput() const { return value.realtimeOutput; }
    void setRealtimeOutput(const bool &v) { value.realtimeOutput = v; }
    bool diarize() const { return value.diarize; }
    void setDiarize(const bool &v) { value.diarize = v; }
    bool languageModelEnabled() const { return value.languageModelEnabled; }
    void setLanguageModelEnabled(const bool &v) { value.languageModelEnabled = v; }
    QString languageModelProviderID() const { return value.languageModelProviderID; }
    void setLanguageModelProviderID(const QString &v) { value.languageModelProviderID = v; }
    QString languageModelID() const { return value.languageModelID; }
    void setLanguageModelID(const QString &v) { value.languageModelID = v; }
    // Tells only whether the key is non-empty. The key itself stays in the wrapped record, so a
    // mode edited in QML and handed back still carries it.
    bool hasLanguageModelAPIKey() const { return !value.languageModelAPIKey.isEmpty(); }
    QString prompt() const { return value.prompt; }
    void setPrompt(const QString &v) { value.prompt = v; }
    // Asks the record on each read instead of keeping a copy, so it follows edits made through the
    // setters.
    QString promptContent() const { return value.promptContent(); }
    bool useSystemAudio() const { return value.useSystemAudio; }
    void setUseSystemAudio(const bool &v) { value.useSystemAudio = v; }
    sonavra::MediaPlaybackBehaviorEnum::Value mediaPlaybackBehavior() const
    {
        return MediaPlaybackBehaviorEnum::from(value.mediaPlaybackBehavior);
    }
    void setMediaPlaybackBehavior(const sonavra::MediaPlaybackBehaviorEnum::Value &v)
    {
        value.mediaPlaybackBehavior = MediaPlaybackBehaviorEnum::to(v);
    }

    // Uses the record's own equality, which may count fields that have no property here.
    bool operator==(const ModeValue &other) const { return value == other.value; }

    // Public for C++ callers, which take the whole record from here, API key included. QML cannot
    // reach it, because it is not declared as a property or an invokable.
    Mode value;
};

// A stored recording: its folder and its metadata. `segments` are maps {text, start, end, speaker}, `speakers` maps {number, name}.
class RecordingValue
{
    // No property here has a WRITE, so QML can read a recording but not edit it. Changes go
    // through commands that work on the stored recording, such as StateAccess::renameSpeaker, and
    // the result needs a new wrapper to show.
    Q_GADGET
    QML_VALUE_TYPE(recordingValue)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QUrl folderURL READ folderURL)
    Q_PROPERTY(QString folderName READ folderName)
    Q_PROPERTY(QDateTime datetime READ datetime)
    Q_PROPERTY(QString modeName READ modeName)
    Q_PROPERTY(QString voiceModelName READ voiceModelName)
    Q_PROPERTY(QString languageModelName READ languageModelName)
    Q_PROPERTY(qint64 duration READ duration)
    Q_PROPERTY(qint64 processingTimeVoiceModel READ processingTimeVoiceModel)
    Q_PROPERTY(qint64 processingTimeLanguageModel READ processingTimeLanguageModel)
    Q_PROPERTY(QString recordingDevice READ recordingDevice)
    Q_PROPERTY(QString languageSelected READ languageSelected)
    Q_PROPERTY(QString prompt READ prompt)
    Q_PROPERTY(bool translationEnabled READ translationEnabled)
    Q_PROPERTY(qint64 rawResultWordCount READ rawResultWordCount)
    Q_PROPERTY(QString rawResult READ rawResult)
    Q_PROPERTY(QString result READ result)
    Q_PROPERTY(bool hasLlmResult READ hasLlmResult)
    Q_PROPERTY(QString llmResult READ llmResult)
    Q_PROPERTY(qint64 llmResultWordCount READ llmResultWordCount)
    Q_PROPERTY(QString finalText READ finalText)
    Q_PROPERTY(QString appVersion READ appVersion)
    Q_PROPERTY(QVariantList segments READ segments)
    Q_PROPERTY(QVariantList speakers READ speakers)
public:
    RecordingValue() = default;
    explicit RecordingValue(Recording value) : value(std::move(value)) {}
    QString id() const
    {
        // A null id becomes an empty string, because toString would print a well-formed id made of
        // zeros. Leaving out the braces gives 36 characters instead of 38.
        return value.metadata.id.isNull() ? QString() : value.metadata.id.toString(QUuid::WithoutBraces);
    }
    QUrl folderURL() const { return value.folderURL; }
    QString folderName() const { return value.metadata.folderName; }
    QDateTime datetime() const { return value.metadata.datetime; }
    // An absent name and an empty one look the same to QML from here on; the other optional texts
    // below behave alike, and only the language model's result has a separate flag.
    QString modeName() const { return value.metadata.modeName.value_or(QString()); }
    QString voiceModelName() const { return value.metadata.voiceModelName.value_or(QString()); }
    QString languageModelName() const { return value.metadata.languageModelName.value_or(QString()); }
    qint64 duration() const { return value.metadata.duration; }
    qint64 processingTimeVoiceModel() const { return value.metadata.processingTimeVoiceModel; }
    qint64 processingTimeLanguageModel() const { return value.metadata.processingTimeLanguageModel; }
    QString recordingDevice() const { return value.metadata.recordingDevice; }
    QString languageSelected() const { return value.metadata.languageSelected.value_or(QString()); }
    QString prompt() const { return value.metadata.prompt; }
    bool translationEnabled() const { return value.metadata.translationEnabled; }
    qint64 rawResultWordCount() const { return value.metadata.rawResultWordCount; }
    QString rawResult() const { return value.metadata.rawResult; }
    QString result() const { return value.metadata.result; }
    // Keeps apart what llmResult() merges. A stored result of "" gives true and an empty text,
    // while no stored result gives false and the same empty text.
    bool hasLlmResult() const { return value.metadata.llmResult.has_value(); }
    QString llmResult() const { return value.metadata.llmResult.value_or(QString()); }
    qint64 llmResultWordCount() const { return value.metadata.llmResultWordCount; }
    // The choice of the text is made by the record, so C++ and QML agree on it.
    QString finalText() const { return value.metadata.finalText(); }
    QString appVersion() const { return value.metadata.appVersion.value_or(QString()); }
    // Builds the whole list anew on each read, as speakers() does. A QML loop should read the
    // property once into a variable instead of once per step.
    QVariantList segments() const { return segmentList(); }
    QVariantList speakers() const { return speakerList(); }
    QVariantList segmentList() const;
    QVariantList speakerList() const;
    bool operator==(const RecordingValue &other) const { return value == other.value; }

    Recording value;
};

// A voice or language model descriptor.
class ModelValue
{
    // Describes a model without its state: whether it is installed or downloading is asked
    // separately, through StateAccess::voiceModelStatus. The API key is reduced to hasAPIKey, so
    // its text does not reach QML.
    Q_GADGET
    QML_VALUE_TYPE(modelValue)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString description READ description)
    Q_PROPERTY(sonavra::ModelTypeEnum::Value type READ type)
    Q_PROPERTY(sonavra::EngineTypeEnum::Value engine READ engine)
    Q_PROPERTY(QString language READ language)
    Q_PROPERTY(bool translation READ translation)
    Q_PROPERTY(int speed READ speed)
    Q_PROPERTY(int accuracy READ accuracy)
    Q_PROPERTY(QString size READ size)
    Q_PROPERTY(QString providerID READ providerID)
    Q_PROPERTY(QString formatID READ formatID)
    Q_PROPERTY(bool experimental READ experimental)
    Q_PROPERTY(bool legacy READ legacy)
    Q_PROPERTY(bool deprecated READ deprecated)
    Q_PROPERTY(bool isNew READ isNew)
    Q_PROPERTY(bool belongsToOrganization READ belongsToOrganization)
    Q_PROPERTY(bool supportsRealtime READ supportsRealtime)
    Q_PROPERTY(bool supportsDiarization READ supportsDiarization)
    Q_PROPERTY(bool supportsOpus READ supportsOpus)
    Q_PROPERTY(QString modelID READ modelID)
    Q_PROPERTY(QString hostScheme READ hostScheme)
    Q_PROPERTY(QString hostURL READ hostURL)
    Q_PROPERTY(int hostPort READ hostPort) // 0 when none
    Q_PROPERTY(QString completionPath READ completionPath)
    Q_PROPERTY(bool hasAPIKey READ hasAPIKey)
public:
    ModelValue() = default;
    explicit ModelValue(Model value) : value(std::move(value)) {}
    QString id() const { return value.id; }
    QString name() const { return value.name; }
    QString description() const { return value.description.value_or(QString()); }
    sonavra::ModelTypeEnum::Value type() const { return ModelTypeEnum::from(value.type); }
    sonavra::EngineTypeEnum::Value engine() const { return EngineTypeEnum::from(value.engine); }
    QString language() const { return value.language; }
    bool translation() const { return value.translation; }
    int speed() const { return value.speed; }
    int accuracy() const { return value.accuracy; }
    QString size() const { return value.size; }
    QString providerID() const { return value.provider.id; }
    // Passes the format's id on as text, unlike type() and engine(), which go through the
    // enumerations.
    QString formatID() const { return value.format.id; }
    bool experimental() const { return value.experimental; }
    bool legacy() const { return value.legacy; }
    bool deprecated() const { return value.deprecated; }
    bool isNew() const { return value.isNew; }
    bool belongsToOrganization() const { return value.belongsToOrganization; }
    bool supportsRealtime() const { return value.supportsRealtime; }
    bool supportsDiarization() const { return value.supportsDiarization; }
    bool supportsOpus() const { return value.supportsOpus; }
    QString modelID() const { return value.modelID.value_or(QString()); }
    QString hostScheme() const { return value.hostScheme.value_or(QString()); }
    QString hostURL() const { return value.hostURL.value_or(QString()); }
    // A stored port of 8080 gives 8080 and an absent one gives 0, so QML has to leave the port out
    // of an address when it reads 0.
    int hostPort() const { return value.hostPort.value_or(0); }
    QString completionPath() const { return value.completionPath.value_or(QString()); }
    // An absent key and a present but empty one both give false. A custom model whose stored key
    // is not known yet is listed with an empty key, so false does not prove that none was set;
    // StateAccess::isCustomModelKeyUnknown tells the two cases apart.
    bool hasAPIKey() const { return value.APIKey.has_value() && !value.APIKey->isEmpty(); }

    bool operator==(const ModelValue &other) const { return value == other.value; }

    Model value;
};

// The totals of one statistics period (durations in s).
class StatsSummaryValue
{
    // A snapshot of the totals: the getters only pass on what the record holds, and a new
    // recording shows once a newer summary is wrapped.
    Q_GADGET
    QML_VALUE_TYPE(statsSummary)
    Q_PROPERTY(qint64 rawWords READ rawWords)
    Q_PROPERTY(qint64 llmWords READ llmWords)
    Q_PROPERTY(qint64 recordingCount READ recordingCount)
    Q_PROPERTY(double totalDuration READ totalDuration)
public:
    StatsSummaryValue() = default;
    explicit StatsSummaryValue(StatsSummary value) : value(std::move(value)) {}
    qint64 rawWords() const { return value.rawWords; }
    qint64 llmWords() const { return value.llmWords; }
    qint64 recordingCount() const { return value.recordingCount; }
    double totalDuration() const { return value.totalDuration; }

    bool operator==(const StatsSummaryValue &other) const { return value == other.value; }

    StatsSummary value;
};

// What an asynchronous command resolves with: whether it worked, the user-facing message when
// it did not, and its value (a recordingValue, a text …) when it has one.
class CommandResult
{
    // These properties use MEMBER without READONLY, so QML can write them too, but only in its own
    // copy of the result.
    Q_GADGET
    QML_VALUE_TYPE(commandResult)
    Q_PROPERTY(bool ok MEMBER ok)
    Q_PROPERTY(QString error MEMBER error)
    Q_PROPERTY(QVariant value MEMBER value)
public:
    // Must stay in the order ok, error, value and without a constructor: the two factories below
    // fill the members by position. A default-constructed result counts as a success with no
    // value.
    bool ok = true;
    QString error;
    QVariant value;

    // A command with nothing to return leaves the value as an invalid QVariant, which reads as
    // undefined in QML.
    static CommandResult success(QVariant value = {}) { return {true, {}, std::move(value)}; }
    // Sets ok to false and leaves the value invalid, so a caller should look at ok before it uses
    // the value.
    static CommandResult failure(QString error) { return {false, std::move(error), {}}; }
    // Compares the three members in turn. The variants compare what they hold, which is one reason
    // the wrappers above define operator==.
    bool operator==(const CommandResult &) const = default;
};

} // namespace sonavra
