#include "shell/stores/ModeManager.h"

#include "foundation/records/Language.h"
#include "models/Model.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

Mode withType(const QString &key, const QString &name, ModeType type)
{
    Mode m = Mode::defaultVoiceMode();
    m.key = key;
    m.name = name;
    m.type = type;
    return m;
}

class ModeCreation : public ::testing::Test
{
protected:
    ModeCreation()
    {
        store.setSpeakerSeparationPolicy([] { return std::nullopt; });
    }
    ModeManager store{nullptr, QStringLiteral("/nonexistent-modes-folder"), nullptr};
};

TEST_F(ModeCreation, NewModesTakeTheFirstUnusedType)
{
    Mode first = store.makeNewMode();
    EXPECT_EQ(first.key, "voice");
    EXPECT_EQ(first.name, "Voice");
    EXPECT_EQ(first.type, ModeType::voice);
    EXPECT_FALSE(first.languageModelEnabled);

    store.setModes({Mode::defaultVoiceMode()});
    const Mode message = store.makeNewMode();
    EXPECT_EQ(message.key, "message");
    EXPECT_EQ(message.name, "Message");
    EXPECT_EQ(message.iconName, "message.fill");
    EXPECT_TRUE(message.languageModelEnabled);
    EXPECT_EQ(message.prompt, defaultPrompt(ModeType::message)->content);

    QList<Mode> all;
    for (ModeType t : allModeTypes())
        all.append(withType(rawValue(t), title(t), t));
    all.append(withType("new-mode", "New Mode", ModeType::custom));
    store.setModes(all);
    const Mode custom = store.makeNewMode();
    EXPECT_EQ(custom.type, ModeType::custom);
    EXPECT_EQ(custom.name, "New Mode 2");
    EXPECT_TRUE(custom.key.startsWith("new-mode-"));
    EXPECT_EQ(custom.prompt, ModeManager::customPrompt());
    EXPECT_TRUE(ModeManager::customModeSymbols().contains(custom.iconName));
    EXPECT_EQ(ModeManager::customModeSymbols().size(), 24);
}

TEST_F(ModeCreation, KeysFromNames)
{
    store.setModes({withType("my-mode", "Other", ModeType::custom)});
    const Mode mine = store.makeMode(ModeType::custom, QStringLiteral("My Mode"));
    EXPECT_TRUE(QRegularExpression("^my-mode-[0-9A-F]{4}$").match(mine.key).hasMatch()) << mine.key.toStdString();
    EXPECT_EQ(mine.name, "My Mode");
    EXPECT_EQ(store.uniqueKey("Two  Spaces Ça!"), "two--spaces-ça!");
    EXPECT_EQ(store.makeMode(ModeType::email, QStringLiteral("ignored")).name, "Mail");
}

TEST_F(ModeCreation, DuplicatesAndBaseNames)
{
    struct Case
    {
        QString in, out;
    };
    for (const Case &c : {Case{"Email 2", "Email"}, Case{"A 1 2", "A 1"}, Case{"Mode12", "Mode12"}, Case{"2", "2"},
                          Case{"Note", "Note"}})
        EXPECT_EQ(ModeManager::baseName(c.in), c.out) << c.in.toStdString();

    Mode email3 = withType("email-3", "Email 3", ModeType::email);
    email3.prompt = "kept";
    store.setModes(
        {withType("email", "Email", ModeType::email), withType("email-2", "Email 2", ModeType::email), email3});
    const Mode copy = store.duplicateMode(email3);
    EXPECT_EQ(copy.name, "Email 4");
    EXPECT_TRUE(copy.key.startsWith("email-")) << copy.key.toStdString();
    EXPECT_EQ(copy.prompt, "kept");
    EXPECT_EQ(store.modes().last(), copy);
}

TEST_F(ModeCreation, ChangingTheType)
{
    store.setModes({withType("note", "Note", ModeType::note), withType("m", "Meeting", ModeType::meeting)});
    const Mode meeting = store.changeType(store.modes()[0], ModeType::meeting);
    EXPECT_EQ(meeting.name, "Meeting 2");
    EXPECT_EQ(meeting.key, "note");
    EXPECT_TRUE(meeting.diarize);
    EXPECT_EQ(meeting.voiceModelID, "sv-deepgram-nova-3");

    store.setSpeakerSeparationPolicy([] { return std::optional<bool>(false); });
    EXPECT_FALSE(store.changeType(store.modes()[0], ModeType::meeting).diarize);

    const Mode own = store.changeType(withType("d", "Dictation", ModeType::note), ModeType::meeting);
    EXPECT_EQ(own.name, "Dictation");

    const Mode back = store.changeType(meeting, ModeType::voice);
    EXPECT_FALSE(back.diarize);
    EXPECT_FALSE(back.languageModelEnabled);
    EXPECT_TRUE(back.prompt.isEmpty());
    EXPECT_EQ(back.voiceModelID, "sv-deepgram-nova-3");
}

TEST_F(ModeCreation, SettingModels)
{
    Mode mode = withType("x", "X", ModeType::voice);
    mode.language = "de";
    mode.realtimeOutput = true;
    mode.diarize = true;
    mode.translateToEnglish = true;
    Model english;
    english.id = "english-only";
    english.type = ModelType::voice;
    english.language = "en";
    const Mode applied = ModeManager::applyingVoiceModel(english, mode);
    EXPECT_EQ(applied.voiceModelID, "english-only");
    EXPECT_EQ(applied.language, "en");
    EXPECT_FALSE(applied.realtimeOutput);
    EXPECT_FALSE(applied.translateToEnglish);
    EXPECT_TRUE(applied.diarize);

    Model custom;
    custom.id = "my-llm";
    custom.provider = providers::custom();
    custom.format = providers::builtIn("openai");
    mode.languageModelAPIKey = "sk";
    const Mode withLlm = ModeManager::applyingLanguageModel(custom, mode);
    EXPECT_EQ(withLlm.languageModelProviderID, "openai");
    EXPECT_EQ(withLlm.languageModelID, "my-llm");
    EXPECT_TRUE(withLlm.languageModelAPIKey.isEmpty());
}

} // namespace
