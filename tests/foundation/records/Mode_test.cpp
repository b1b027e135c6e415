/*
 * Checks how a mode record is read from JSON, written back, compared and turned into prompt text,
 * along with the enums it uses. Reading fills absent or null optional keys with defaults, lets the
 * prompt decide a missing type, and rejects a wrong type or unknown value with an error that names
 * the key. Writing leaves out the API key, so a round trip keeps the remaining fields but not that
 * one. The record tests read fixture files, and the settings test uses its own temporary ini file.
 */
#include "foundation/records/Mode.h"

#include "support/RecordFixtures.h"
#include "foundation/records/Json.h"

#include <QSettings>
#include <QSet>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

TEST(Mode, MinimalObjectTakesTheDefaultsOfTheVoiceMode)
{
    const Mode mode = Mode::fromJson(readRecordFixture("mode/minimal.json"));
    // Starting from the default voice mode and changing just the two keys the file supplies proves
    // by one comparison that the other fields take their defaults. The checks below then pin the
    // default values themselves, which this comparison could not notice changing.
    Mode expected = Mode::defaultVoiceMode();
    expected.key = "k1";
    expected.name = "Quick";
    EXPECT_EQ(mode, expected);
    EXPECT_EQ(mode.type, ModeType::voice);
    EXPECT_EQ(mode.iconName, "person.wave.2.fill");
    EXPECT_EQ(mode.voiceModelID, "nv-1");
    EXPECT_EQ(mode.languageModelID, "nl-1");
    EXPECT_EQ(mode.languageModelProviderID, "sonavra");
    EXPECT_EQ(mode.language, "en");
    EXPECT_EQ(mode.mediaPlaybackBehavior, MediaPlaybackBehavior::auto_);
}

TEST(Mode, FullFileRoundTripsToTheSameJson)
{
    const QJsonValue stored = readRecordFixture("mode/full.json");
    const Mode mode = Mode::fromJson(stored);
    EXPECT_EQ(mode.type, ModeType::email);
    EXPECT_EQ(mode.mediaPlaybackBehavior, MediaPlaybackBehavior::lower);
    EXPECT_TRUE(mode.diarize && mode.realtimeOutput && mode.translateToEnglish && mode.literalPunctuation
                && mode.languageModelEnabled && mode.useSystemAudio);
    // This comparison works on parsed values and so ignores layout. The byte comparison after it
    // is stricter: it also fixes number and string formatting and the key order, so the fixture
    // has to be stored compact with sorted keys. Trimming allows for whitespace at the ends of the
    // file.
    EXPECT_EQ(QJsonValue(mode.toJson()), stored);
    EXPECT_EQ(json::serialize(mode.toJson(), json::FileFormat::compact),
              fileBytes(recordFixture("mode/full.json")).trimmed());
}

TEST(Mode, OlderFileWithApiKeyLoadsButTheKeyIsNeverWritten)
{
    const Mode mode = Mode::fromJson(readRecordFixture("mode/older-with-api-key.json"));
    // The key is still accepted on reading, so that a caller can get hold of it before the record
    // is written again without it.
    EXPECT_EQ(mode.languageModelAPIKey, "sk-test-123");
    EXPECT_EQ(mode.type, ModeType::custom); // no type, non-empty prompt
    EXPECT_EQ(mode.language, "en-GB");
    const QJsonObject written = mode.toJson();
    EXPECT_FALSE(written.contains("languageModelAPIKey"));
    // Searching the serialized text for the secret also catches it under another key name or in a
    // nested value, which the check for the key alone would miss.
    EXPECT_FALSE(json::serialize(written, json::FileFormat::compact).contains("sk-test-123"));
    // The exact count makes a newly written key fail here until someone decides that it belongs in
    // the file.
    EXPECT_EQ(written.size(), 16);

    Mode reread = Mode::fromJson(written);
    EXPECT_TRUE(reread.languageModelAPIKey.isEmpty());
    // Putting the key back makes the two records equal, which proves that it was the one field
    // lost in writing.
    reread.languageModelAPIKey = mode.languageModelAPIKey;
    EXPECT_EQ(reread, mode);
}

TEST(Mode, TypeDefaultFollowsThePrompt)
{
    struct Case
    {
        QJsonObject json;
        ModeType type;
    };
    // A non-empty prompt without a type means custom, and an empty prompt means voice. An explicit
    // type wins over both, as the second case shows with a prompt present.
    const Case cases[] = {
        {{{"key", "a"}, {"name", "A"}, {"prompt", "Be brief."}}, ModeType::custom},
        {{{"key", "a"}, {"name", "A"}, {"prompt", "Be brief."}, {"type", "voice"}}, ModeType::voice},
        {{{"key", "a"}, {"name", "A"}, {"prompt", ""}}, ModeType::voice},
        {{{"key", "a"}, {"name", "A"}, {"type", "meeting"}}, ModeType::meeting},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Mode::fromJson(c.json).type, c.type)
            << json::serialize(c.json, json::FileFormat::compact).constData();
    // The prompt is kept even though the voice type does not use it, so no text is lost on
    // reading.
    EXPECT_EQ(Mode::fromJson(cases[1].json).prompt, "Be brief.");
}

TEST(Mode, OnlyTheExactCodeEnUKIsRewritten)
{
    // The rewrite compares case-sensitively: "en-UK" becomes "en-GB", but "en-uk" is stored as it
    // came, and other codes are not validated.
    for (const auto &[stored, read] :
         {std::pair{"en-UK", "en-GB"}, {"en-uk", "en-uk"}, {"en-US", "en-US"}, {"auto", "auto"}})
        EXPECT_EQ(Mode::fromJson(QJsonObject{{"key", "a"}, {"name", "A"}, {"language", stored}}).language, read);
}

TEST(Mode, NullOptionalsReadAsMissing)
{
    // An explicit null must behave like an absent key and take the default, not fail as a wrong
    // type.
    const Mode mode = Mode::fromJson(readRecordFixture("mode/null-optionals.json"));
    EXPECT_EQ(mode.type, ModeType::voice);
    EXPECT_EQ(mode.iconName, "person.wave.2.fill");
    EXPECT_FALSE(mode.diarize);
    EXPECT_EQ(mode.mediaPlaybackBehavior, MediaPlaybackBehavior::auto_);
}

TEST(Mode, BrokenFilesFailWithTheFileNamedAndStayUntouched)
{
    struct Case
    {
        const char *file;
        DecodingErrorKind kind;
        const char *mentions;
    };
    // The kinds separate a value of the right JSON type that is unknown (invalidValue) from one of
    // the wrong JSON type (wrongType), an absent required key (missingKey) and text that does not
    // parse (notJson). The last column is the part of the message that points to the cause.
    const Case cases[] = {
        {"mode/behavior-case-name.json", DecodingErrorKind::invalidValue, "mediaPlaybackBehavior"},
        {"mode/unknown-type.json", DecodingErrorKind::invalidValue, "type"},
        {"mode/diarize-string.json", DecodingErrorKind::wrongType, "diarize"},
        {"mode/prompt-number.json", DecodingErrorKind::wrongType, "prompt"},
        {"mode/missing-name.json", DecodingErrorKind::missingKey, "name"},
        {"mode/truncated.json", DecodingErrorKind::notJson, "not valid JSON"},
    };
    for (const Case &c : cases) {
        const QString path = recordFixture(c.file);
        const QByteArray before = fileBytes(path);
        try {
            json::decodeFile<Mode>(path, &Mode::fromJson);
            // Reached only when decoding succeeds, so a silently accepted file counts as a
            // failure.
            ADD_FAILURE() << c.file << " decoded";
        } catch (const RecordFileError &error) {
            // The file error wraps the decoding error: its own kind says that the file could not
            // be decoded, and decodingKind keeps the finer reason.
            EXPECT_EQ(error.kind(), RecordFileErrorKind::undecodable) << c.file;
            EXPECT_EQ(error.decodingKind(), c.kind) << c.file;
            EXPECT_TRUE(QString(error.what()).contains(path)) << error.what();
            EXPECT_TRUE(QString(error.what()).contains(c.mentions)) << error.what();
        }
        // A failed read must not rewrite or reset the file, so that its content can still be
        // recovered.
        EXPECT_EQ(fileBytes(path), before);
    }
    EXPECT_THROW(Mode::fromJson(QJsonObject{{"key", 1}, {"name", "A"}}), DecodingError);
    // Null counts as missing only for optional keys; for the required "key" it is an error, as is
    // a number.
    EXPECT_THROW(Mode::fromJson(QJsonObject{{"key", QJsonValue::Null}, {"name", "A"}}), DecodingError);
    EXPECT_THROW(Mode::fromJson(QJsonArray{}), DecodingError);
}

TEST(Mode, PromptContentFollowsTheKind)
{
    Mode mode = Mode::defaultVoiceMode();
    // The stored prompt text matters for the custom type alone among those tried here. Voice gives
    // empty content, message and meeting give their built-in texts, and the same record returns
    // "ignored" once its type is custom.
    mode.prompt = "ignored";
    EXPECT_EQ(mode.promptContent(), "");
    mode.type = ModeType::message;
    EXPECT_EQ(mode.promptContent(), Prompt::message().content);
    mode.type = ModeType::meeting;
    EXPECT_EQ(mode.promptContent(), Prompt::meeting().content);
    mode.type = ModeType::custom;
    EXPECT_EQ(mode.promptContent(), "ignored");
}

TEST(ModeType, RawValuesTitlesAndPrompts)
{
    QStringList raws, titles;
    for (ModeType type : allModeTypes()) {
        raws << rawValue(type);
        titles << title(type);
        // Each raw value must lead back to its own type, otherwise a saved mode would reload as
        // another one.
        EXPECT_EQ(modeTypeFromRaw(rawValue(type)), type);
    }
    EXPECT_EQ(raws, QStringList({"voice", "message", "email", "note", "meeting", "custom"}));
    EXPECT_EQ(titles, QStringList({"Voice", "Message", "Mail", "Note", "Meeting", "Custom"}));
    EXPECT_EQ(defaultDescription(ModeType::voice), "Directly transcribe your voice, no AI post processing.");
    // Raw values are lower case and differ from titles: the email type is stored as "email" but
    // shown as "Mail", so titles must not be used for storage.
    EXPECT_FALSE(modeTypeFromRaw("Email"));
    // Voice and custom have no built-in prompt, so the result is empty and has to be checked
    // before it is dereferenced.
    EXPECT_FALSE(defaultPrompt(ModeType::voice));
    EXPECT_FALSE(defaultPrompt(ModeType::custom));
    EXPECT_EQ(defaultPrompt(ModeType::email)->id, "email");
    EXPECT_EQ(defaultPrompt(ModeType::note), Prompt::note());
}

TEST(MediaPlaybackBehavior, StoredSettingFallsBackToPause)
{
    IsolatedDirs dirs;
    QSettings defaults(dirs.path() + "/group.ini", QSettings::IniFormat);
    // With nothing stored the setting reads as pause, unlike a mode record, whose missing behavior
    // reads as auto_.
    EXPECT_EQ(storedMediaPlaybackBehavior(defaults), MediaPlaybackBehavior::pause);
    struct Case
    {
        const char *stored;
        MediaPlaybackBehavior read;
    };
    // The stored strings carry capitals and spaces and have to match exactly: "Keep Playing" reads
    // as mix, but "keep playing" is unknown and falls back to pause.
    for (const Case &c :
         {Case{"Keep Playing", MediaPlaybackBehavior::mix}, Case{"Use Default", MediaPlaybackBehavior::auto_},
          Case{"keep playing", MediaPlaybackBehavior::pause}, Case{"Lower Volume", MediaPlaybackBehavior::lower}}) {
        defaults.setValue(mediaPlaybackBehaviorDefaultsKey, QString(c.stored));
        EXPECT_EQ(storedMediaPlaybackBehavior(defaults), c.read) << c.stored;
    }
    QStringList titles;
    for (MediaPlaybackBehavior b : allMediaPlaybackBehaviors())
        titles << title(b);
    EXPECT_EQ(titles, QStringList({"Use Default", "Keep Playing", "Lower Volume", "Pause"}));
}

TEST(Mode, EqualityAndHashCoverEveryField)
{
    const Mode a = Mode::defaultVoiceMode();
    Mode b = a;
    EXPECT_EQ(qHash(a), qHash(b));
    // The API key never reaches the file but still counts in equality, so a change to it alone is
    // noticed.
    b.languageModelAPIKey = "x";
    EXPECT_NE(a, b);
    // The second copy of a is dropped as a duplicate, leaving a and b. This relies on the hash
    // agreeing with equality.
    QSet<Mode> set{a, b, a};
    EXPECT_EQ(set.size(), 2);
}
