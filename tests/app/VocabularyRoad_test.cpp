// Vocabulary correction and formatting in the real program: a microphone take through a
// generated encoder-decoder model whose transcript carries an annotation, American spelling and
// a misspelt vocabulary word comes out cleaned, corrected and in British spelling in the row,
// meta.json and the text the shortcut delivers.
#include "support/app/ProgramRig.h"

#include "foundation/records/Mode.h"
#include "foundation/records/Settings.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "support/PulseInput.h"
#include "support/transcription/ModelFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

class VocabularyRoad : public ProgramRig, public testing::WithParamInterface<std::pair<QString, QString>>
{
protected:
    void SetUp() override
    {
        restorePulseMicrophone();
        ProgramRig::SetUp();
    }

    // The encoder-decoder entry of the catalogue as a generated model that hears, in any
    // audio, one sentence: an annotation, American spelling and a misspelt word.
    void installVoiceModel()
    {
        const QJsonObject options{
            {"window", 16000 * 40},
            {"extra_pieces",
             QJsonArray{"\u2581[BLANK_AUDIO]", "\u2581The", "\u2581color", "\u2581of", "\u2581kubernetis", "."}},
            {"sequence", QJsonArray{"\u2581[BLANK_AUDIO]", "\u2581The", "\u2581color", "\u2581of", "\u2581kubernetis",
                                    ".", "<|endoftext|>"}},
        };
        makeModelFolder(dataRoot() + "/support/models/cohere-transcribe-coreml", options);
    }

    void writeModeAndWords(const QString &language, const QStringList &words)
    {
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("cohere-transcribe-coreml");
        mode.language = language;
        writeMode(mode);

        Settings settings = Settings::defaultSettings();
        settings.vocabulary = words;
        writeSettings(settings);
    }

    // One take from the microphone, started and stopped by the shortcut; its delivered text.
    QString take()
    {
        startPrimary();
        const Run start = run({"--intent", "toggle-recording"});
        EXPECT_EQ(start.code, 0) << start.err.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return sharedState().recordingState == RecordingState::recording; }, 30000));
        EXPECT_TRUE(playIntoSink(jfk));
        const Run stop = run({"--intent", "toggle-recording"}, 90000);
        EXPECT_EQ(stop.code, 0) << stop.err.toStdString();
        return stop.out.trimmed();
    }

    struct Stored
    {
        QString row;
        QString meta;
    };
    Stored stored()
    {
        const QString recordings = dataRoot() + "/documents/recordings";
        DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
        RecordingRepository repository(database, recordings);
        const QList<RecordingMetadata> rows = repository.fetchRecent(10);
        if (rows.size() != 1)
            return {};
        QFile meta(recordings + "/" + rows.first().folderName + "/meta.json");
        if (!meta.open(QIODevice::ReadOnly))
            return {rows.first().finalText(), {}};
        return {rows.first().finalText(),
                RecordingMetadata::fromJson(QJsonDocument::fromJson(meta.readAll()).object()).finalText()};
    }
};

TEST_P(VocabularyRoad, TakeIsCleanedCorrectedAndSpeltForItsLanguage)
{
    const auto &[language, expected] = GetParam();
    installVoiceModel();
    writeModeAndWords(language, {"Grafana", "Kubernetes"});
    EXPECT_EQ(take(), expected);
    const Stored s = stored();
    EXPECT_EQ(s.row, expected);
    EXPECT_EQ(s.meta, expected);
    const std::optional<PendingResult> pending = sharedState().pendingResult;
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->text, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, VocabularyRoad,
    testing::Values(std::make_pair(QStringLiteral("en-GB"), QStringLiteral("The colour of Kubernetes.")),
                    std::make_pair(QStringLiteral("en-US"), QStringLiteral("The color of Kubernetes."))));

} // namespace
