#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"

#include "support/bridge/Peer.h"
#include "support/TempDir.h"

#include "foundation/records/JsonFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::Peer;

namespace {

QJsonObject parseObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

PortalState sample()
{
    PortalState state;
    state.recordingState = RecordingState::recording;
    state.hasCaptureSession = true;
    state.source = InvocationSource::keyboard(QStringLiteral("org.example.notes"));
    state.pendingResult = PendingResult{QUuid("{0f8e9d2c-1b3a-4c5d-8e7f-60718293a4b5}"), "hello"};
    state.activeModeKey = "email";
    state.modes = {{"voice", "Voice", "person.wave.2.fill"}, {"email", "Mail", "envelope.fill"}};
    state.failureReason = QStringLiteral("No space left on device");
    return state;
}

TEST(PortalRecords, SourcesEncodeAsOneKeyedObjects)
{
    struct Case
    {
        InvocationSource source;
        QByteArray json;
    };
    const Case cases[] = {
        {InvocationSource::app(), R"({"app":{}})"},
        {InvocationSource::shortcut(), R"({"shortcut":{}})"},
        {InvocationSource::keyboard(), R"({"keyboard":{}})"},
        {InvocationSource::keyboard(QStringLiteral("org.example.chat")),
         R"({"keyboard":{"hostBundleId":"org.example.chat"}})"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.source.toJson(), parseObject(c.json)) << c.json.constData();
        EXPECT_EQ(InvocationSource::fromJson(parseObject(c.json)), c.source) << c.json.constData();
    }
    EXPECT_EQ(InvocationSource::fromJson(parseObject(R"({"keyboard":{"hostBundleId":null},"other":1})")),
              InvocationSource::keyboard());
    EXPECT_NE(InvocationSource::keyboard(), InvocationSource::keyboard(QStringLiteral("")));
}

TEST(PortalRecords, ASourceNeedsExactlyOneCase)
{
    for (const char *json :
         {R"({"app":{},"shortcut":{}})", R"({})", R"({"other":{}})", R"({"app":{},"keyboard":{},"shortcut":{}})"}) {
        try {
            InvocationSource::fromJson(parseObject(json));
            ADD_FAILURE() << json;
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.detail(), "Invalid number of keys found, expected one.") << json;
        }
    }
    EXPECT_THROW(InvocationSource::fromJson(parseObject(R"({"app":true})")), DecodingError);
}

TEST(PortalRecords, StateRoundTripsAndLeavesOutAMissingResult)
{
    const PortalState full = sample();
    const QJsonObject json = full.toJson();
    EXPECT_EQ(json.value("pendingResult").toObject().value("id").toString(), "0F8E9D2C-1B3A-4C5D-8E7F-60718293A4B5");
    EXPECT_EQ(PortalState::fromJson(json), full);

    EXPECT_EQ(json.value("failureReason").toString(), "No space left on device");

    PortalState empty = full;
    empty.pendingResult.reset();
    empty.failureReason.reset();
    EXPECT_FALSE(empty.toJson().contains("pendingResult"));
    EXPECT_FALSE(empty.toJson().contains("failureReason"));
    EXPECT_EQ(PortalState::fromJson(empty.toJson()), empty);
    EXPECT_EQ(PortalState().toJson(),
              parseObject(R"({"recordingState":"ready","hasCaptureSession":false,"source":{"app":{}},)"
                          R"("activeModeKey":"voice","modes":[]})"));
}

TEST(PortalRecords, DecodingFollowsTheWireFormat)
{
    const PortalState fromKeyboard = PortalState::fromJson(parseObject(
        R"({"recordingState":"recording","hasCaptureSession":true,"source":{"keyboard":{"hostBundleId":"x.y"}},)"
        R"("activeModeKey":"voice","modes":[],"pendingResult":null,"extra":42})"));
    EXPECT_EQ(fromKeyboard.recordingState, RecordingState::recording);
    EXPECT_EQ(fromKeyboard.source, InvocationSource::keyboard(QStringLiteral("x.y")));
    EXPECT_FALSE(fromKeyboard.pendingResult);

    const QByteArray valid =
        R"({"recordingState":"ready","hasCaptureSession":false,"source":{"app":{}},"activeModeKey":"voice","modes":[]})";
    EXPECT_NO_THROW(PortalState::fromJson(parseObject(valid)));
    // Each of these makes the whole state undecodable.
    for (
        const char *bad : {
            R"({"recordingState":"sleeping","hasCaptureSession":false,"source":{"app":{}},"activeModeKey":"voice","modes":[]})",
            R"({"recordingState":"ready","hasCaptureSession":0,"source":{"app":{}},"activeModeKey":"voice","modes":[]})",
            R"({"recordingState":"ready","hasCaptureSession":false,"activeModeKey":"voice","modes":[]})",
            R"({"recordingState":"ready","hasCaptureSession":false,"source":{"app":{}},"activeModeKey":"voice"})",
            R"({"recordingState":"ready","hasCaptureSession":false,"source":{"app":{}},"activeModeKey":"voice","modes":[{"key":"a","name":"A"}]})",
            R"({"recordingState":"ready","hasCaptureSession":false,"source":{"app":{}},"activeModeKey":"voice","modes":[],"pendingResult":{"id":"nope","text":""}})",
        })
        EXPECT_THROW(PortalState::fromJson(parseObject(bad)), DecodingError) << bad;

    PortalState reordered = sample();
    std::swap(reordered.modes[0], reordered.modes[1]);
    EXPECT_NE(reordered, sample());
}

class PortalFile : public ::testing::Test
{
protected:
    QString path() const { return dirs.container() + "/appState.json"; }
    void writeRaw(const QByteArray &bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray raw() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PortalFile() { QDir().mkpath(dirs.container()); }
    test::IsolatedDirs dirs;
};

TEST_F(PortalFile, FileNames)
{
    EXPECT_EQ(Portal::stateFileName("org.example.app"), "appState.json");
    EXPECT_EQ(Portal::stateFileName("org.example.app.debug"), "appState-debug.json");
    EXPECT_TRUE(Portal::fallbackFilePath().endsWith("/portal-temp.json"));
}

TEST_F(PortalFile, MissingOrBrokenFilesReadAsTheDefaultState)
{
    Portal portal(Portal::Source::app, path(), nullptr);
    EXPECT_EQ(portal.read(), PortalState());
    const QByteArray valid = QJsonDocument(sample().toJson()).toJson(QJsonDocument::Compact);
    const QList<QByteArray> brokenFiles = {valid.left(valid.size() / 2), "not json", "", "[1,2]",
                                           R"({"recordingState":"ready"})"};
    for (const QByteArray &broken : brokenFiles) {
        writeRaw(broken);
        EXPECT_EQ(portal.read(), PortalState()) << broken.constData();
    }
    // The next update replaces the broken file with the default state plus the change.
    EXPECT_TRUE(portal.update(false, [](PortalState &s) { s.hasCaptureSession = true; }));
    PortalState expected;
    expected.hasCaptureSession = true;
    EXPECT_EQ(portal.read(), expected);
}

// The file is damaged under both sides (cut short with a binary tail, say): the side that writes
// next puts the modes back as it last saw them, so the other does not show an empty mode list
// until the modes change; what a take leaves behind (its result, its failure) is not brought back.
TEST_F(PortalFile, ADamagedFileIsWrittenAgainWithTheModesLastSeen)
{
    const QByteArray valid = QJsonDocument(sample().toJson()).toJson(QJsonDocument::Compact);
    const struct
    {
        const char *name;
        QByteArray damaged;
        Portal::Source writer;
        bool changesSomething;
    } table[] = {
        {"cut short with a binary tail, the app writes", valid.left(valid.size() / 3) + QByteArray("\0\xff\x01\x80", 4),
         Portal::Source::app, true},
        {"not JSON, the keyboard writes", "not json", Portal::Source::keyboard, true},
        {"an object without modes, the app writes what the default has", R"({"recordingState":"ready"})",
         Portal::Source::app, false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        QFile::remove(path());
        Portal app(Portal::Source::app, path(), nullptr);
        Portal keyboard(Portal::Source::keyboard, path(), nullptr);
        ASSERT_TRUE(app.update(false, [](PortalState &s) { s = sample(); }));
        ASSERT_EQ(keyboard.read().modes, sample().modes);

        writeRaw(row.damaged);
        EXPECT_TRUE(keyboard.read().modes.isEmpty()) << "a damaged file reads as the default";
        Portal &writer = row.writer == Portal::Source::app ? app : keyboard;
        EXPECT_TRUE(writer.update(false, [&](PortalState &s) {
            if (row.changesSomething)
                s.recordingState = RecordingState::processing;
        }));
        const PortalState after = (row.writer == Portal::Source::app ? keyboard : app).read();
        EXPECT_EQ(after.modes, sample().modes);
        EXPECT_EQ(after.activeModeKey, sample().activeModeKey);
        EXPECT_EQ(after.recordingState, row.changesSomething ? RecordingState::processing : RecordingState::ready);
        EXPECT_FALSE(after.pendingResult.has_value());
        EXPECT_FALSE(after.failureReason.has_value());
    }
    // A side that never saw the file whole has nothing to put back.
    writeRaw("not json");
    Portal fresh(Portal::Source::app, path(), nullptr);
    EXPECT_TRUE(fresh.update(false, [](PortalState &s) { s.hasCaptureSession = true; }));
    EXPECT_TRUE(fresh.read().modes.isEmpty());
}

TEST_F(PortalFile, UpdatesWriteOnlyChangesAndAnnounceThemWhenAsked)
{
    const QString runtime = test::makeRuntimeFolder(dirs.path());
    const QString host = "org.example.dictation";
    DarwinNotifier appSide({}, host, dirs.container(), runtime);
    DarwinNotifier keyboardSide(DarwinNotifier::keyboardObservedKinds(), host, dirs.container(), runtime);
    auto heard = keyboardSide.events();
    Portal portal(Portal::Source::app, path(), &appSide);

    EXPECT_TRUE(portal.update(false, [](PortalState &s) { s.activeModeKey = "note"; }));
    EXPECT_EQ(portal.read().activeModeKey, "note");
    const QDateTime written = QFileInfo(path()).lastModified();
    const QByteArray before = raw();
    // Same value again: nothing is written or posted.
    EXPECT_FALSE(portal.update(true, [](PortalState &s) { s.activeModeKey = "note"; }));
    EXPECT_EQ(raw(), before);
    EXPECT_EQ(QFileInfo(path()).lastModified(), written);

    EXPECT_TRUE(portal.update(true, [](PortalState &s) { s.recordingState = RecordingState::processing; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard->isEmpty(); }, 30000));
    EXPECT_EQ(heard->take(), DarwinNotification::portalUpdateFromApp);
    EXPECT_TRUE(heard->isEmpty()); // the two silent updates announced nothing
    EXPECT_EQ(
        QFile(path()).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser), 0);
    // Compact, with the keys the keyboard reads.
    EXPECT_FALSE(raw().contains('\n'));
    EXPECT_EQ(PortalState::fromJson(json::parse(raw())).recordingState, RecordingState::processing);
}

TEST_F(PortalFile, TwoProcessesLoseNoUpdate)
{
    constexpr int perProcess = 2000;
    Peer::run({"rmw", path(), "1"}); // creates the file, so both start from the same state
    QProcess first, second;
    for (QProcess *p : {&first, &second}) {
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(Peer::program(), {"rmw", path(), QString::number(perProcess)});
    }
    for (QProcess *p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    Portal portal(Portal::Source::app, path(), nullptr);
    EXPECT_EQ(portal.read().activeModeKey, QString::number(2 * perProcess + 1));
}

} // namespace
