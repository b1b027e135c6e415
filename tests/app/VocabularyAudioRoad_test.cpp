// The vocabulary engine's audio side in the real program: a file shared into the app while it is
// in front, transcribed by a generated encoder-decoder model that mishears a vocabulary word so
// badly that its spelling alone cannot mend it. The first take finds no engine bundle, keeps the
// transcript's spelling and asks for the bundle, which installs in the background from a model
// host on 127.0.0.1 once its digest matches the configured one; the next take hears the word in
// the audio and stores it spelt as the user's vocabulary spells it.
#include "support/app/ProgramRig.h"

#include "foundation/records/Mode.h"
#include "foundation/records/Settings.h"
#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "support/HttpPeer.h"
#include "support/transcription/ModelFolder.h"
#include "support/vocabulary/GeneratedBundle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Every token centre of the generated acoustic model stays below full scale, so its audio
// survives a 16-bit sound file.
constexpr double kStep = 1.0 / 30.0;

class VocabularyAudioRoad : public ProgramRig
{
protected:
    void SetUp() override
    {
        ProgramRig::SetUp();
        installVoiceModel();
        writeModeAndWords();
        archive = bundleArchive();
        peer.on("/sonavocab/n3-vocab-v2-160MB.zip", HttpPeer::Response::text(200, archive, "application/zip"));
        qputenv("SONAVRA_VOCABULARY_BUNDLE_URL", peer.url("/sonavocab/n3-vocab-v2-160MB.zip").toString().toUtf8());
        qputenv("SONAVRA_VOCABULARY_BUNDLE_SHA256",
                QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
    }

    void TearDown() override
    {
        ProgramRig::TearDown();
        qunsetenv("SONAVRA_VOCABULARY_BUNDLE_URL");
        qunsetenv("SONAVRA_VOCABULARY_BUNDLE_SHA256");
    }

    // The encoder-decoder entry of the catalogue as a generated model that hears, in any audio,
    // "We run koobernaytis daily."
    void installVoiceModel()
    {
        const QJsonArray pieces{"\u2581We", "\u2581run", "\u2581koobernaytis", "\u2581daily", "."};
        QJsonArray sequence = pieces;
        sequence.append("<|endoftext|>");
        const QJsonObject options{{"window", 16000 * 40}, {"extra_pieces", pieces}, {"sequence", sequence}};
        makeModelFolder(dataRoot() + "/support/models/cohere-transcribe-coreml", options);
    }

    void writeModeAndWords()
    {
        Mode mode = Mode::defaultVoiceMode();
        mode.voiceModelID = QStringLiteral("cohere-transcribe-coreml");
        mode.language = QStringLiteral("en-US");
        writeMode(mode);

        Settings settings = Settings::defaultSettings();
        settings.vocabulary = {"Grafana", "Kubernetes"};
        writeSettings(settings);
    }

    // The engine bundle of generated models, zipped as the model host serves it.
    QByteArray bundleArchive()
    {
        const QString source = dirs.path() + "/bundle-source/n3-vocab-v2-160MB";
        QDir().mkpath(source);
        sonavocab::test::writeBundle(source, kStep);
        QProcess zip;
        zip.setWorkingDirectory(dirs.path() + "/bundle-source");
        zip.start("zip", {"-qr", dirs.path() + "/bundle.zip", "n3-vocab-v2-160MB"});
        EXPECT_TRUE(zip.waitForFinished(30000));
        QFile file(dirs.path() + "/bundle.zip");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString installedBundle() const { return dataRoot() + "/support/models/sonavocab/n3-vocab-v2-160MB/vocab.json"; }

    // A 16 kHz 16-bit copy in the container, as the share sheet leaves it, of audio that
    // carries the letters of "we run kubernetes daily".
    QString sharedCopy() const
    {
        const std::vector<float> samples = sonavocab::test::speech({"we", "run", "kubernetes", "daily"}, kStep);
        QByteArray pcm;
        for (float sample : samples) {
            const qint16 value = qint16(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
            pcm.append(reinterpret_cast<const char *>(&value), 2);
        }
        const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
        const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
        QByteArray wav = "RIFF" + le32(quint32(36 + pcm.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1)
                         + le32(16000) + le32(32000) + le16(2) + le16(16) + "data" + le32(quint32(pcm.size())) + pcm;
        const QString path = sharedCopyName("build.wav");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wav);
        return path;
    }

    QStringList storedTexts()
    {
        DatabaseManager database(dataRoot() + "/support/database/sonavra.sqlite");
        RecordingRepository repository(database, dataRoot() + "/documents/recordings");
        QStringList texts;
        const QList<RecordingMetadata> rows = repository.fetchRecent(10);
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            texts << row->finalText();
        return texts;
    }

    // Shares a copy into the running app and waits, serving the model host meanwhile, until
    // the take is stored.
    void share(qsizetype storedBefore)
    {
        const QString copy = sharedCopy();
        const Run link = run({"sonavra://transcribe-file?path=" + QString::fromUtf8(QUrl::toPercentEncoding(copy))});
        ASSERT_EQ(link.code, 0) << link.err.toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return storedTexts().size() > storedBefore || primary.state() != QProcess::Running; }, 90000));
        ASSERT_EQ(primary.state(), QProcess::Running);
    }

    HttpPeer peer;
    QByteArray archive;
};

TEST_F(VocabularyAudioRoad, TheSecondTakeHearsTheWordOnceTheBundleIsInstalled)
{
    startPrimary();
    share(0);
    // No bundle yet: the words are matched by spelling, which cannot mend this one.
    EXPECT_EQ(storedTexts(), QStringList{"We run koobernaytis daily."});

    // That take asked for the bundle; it arrives in the background and is checked and unpacked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(installedBundle()); }, 60000));
    const QList<HttpPeer::Request> requests = peer.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const HttpPeer::Request &r) { return r.path == "/sonavocab/n3-vocab-v2-160MB.zip"; }),
              1);

    share(1);
    EXPECT_EQ(storedTexts(), (QStringList{"We run koobernaytis daily.", "We run Kubernetes daily."}));
}

} // namespace
