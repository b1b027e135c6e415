// The recording detail page over a real database and recordings folder: its display modes,
// speaker turns and names, the information sheet, the share entries, the re-run (whisper.cpp on
// a generated model) and delete.
#include "support/state/StateFixture.h"
#include "support/history/RecordingFixtures.h"
#include "support/transcription/LocalModels.h"
#include "support/Await.h"
#include "support/PoolHeld.h"
#include "tests/support/screens/ScreenRig.h"
#include "support/screens/WindowDriver.h"

#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "shell/stores/ModeManager.h"
#include "support/HttpPeer.h"
#include "shell/stores/RouteManager.h"
#include "models/ModelManager.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/whisper/LocalTranscribers.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;
using sonavra::test::WindowDriver;

namespace {

// Catches what the page asks the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // From here on file URLs go to the open() slot instead of the desktop. Qt finds the slot by
    // its name, so renaming one means changing the other.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Without this, Qt would keep a handler that points at a destroyed object.
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// The fixture outlives the rig because it is declared first, so the page is gone before the
// managers it uses. root is null until open() has loaded a page.
struct Detail
{
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;

    Detail()
    {
        rig.addImport("Sonavra.State");
        rig.addImport("Sonavra.History");
    }
    HistoryManager &history() { return fixture.historyManager(); }
    // Saves the recording and returns once the manager lists it, because the page looks recordings
    // up through the manager. Call it before setting a search text, which could keep the new row
    // out of the results.
    RecordingMetadata store(RecordingMetadata recording)
    {
        // The recording's folder has to exist for its files to be reachable; no audio is put into
        // it here.
        QDir().mkpath(fixture.recordingsPath() + "/" + recording.folderName);
        history().repository().save(recording);
        // The wait looks for growth from this count, so it relies on the list changing only once
        // the event loop runs below.
        const int before = int(history().paginatedResults().size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return history().paginatedResults().size() > before; }, 30000));
        return recording;
    }
    // Loads a new page for a recording that is already stored. The QML asks the manager for it by
    // id, so the page shows what the manager holds and not the C++ value passed in.
    void open(const RecordingMetadata &recording)
    {
        const QString id = recording.id.toString(QUuid::WithoutBraces);
        root = rig.load("RecordingView { anchors.fill: parent; recording: HistoryManager.recording(\"" + id.toLatin1()
                        + "\") }");
        ASSERT_TRUE(root);
        rig.settle();
    }
    QString text(const char *name)
    {
        // A missing item yields a marker text, so a comparison fails with a readable message
        // instead of dereferencing null.
        return rig.find(name) ? rig.find(name)->property("text").toString() : QStringLiteral("<missing>");
    }
    // The rows of the open menu, in order.
    QList<QQuickItem *> menuEntries() { return menuEntries(root); }
    // Walks the item tree depth first and collects the items whose object name starts with the
    // menu prefix, so the result follows the order of the children.
    static QList<QQuickItem *> menuEntries(QQuickItem *item)
    {
        QList<QQuickItem *> found;
        for (QQuickItem *child : item->childItems()) {
            // A hidden item takes its whole subtree with it, which keeps the rows of closed menus
            // out.
            if (!child->isVisible())
                continue;
            if (child->objectName().startsWith(QLatin1String("menuEntry_")))
                found << child;
            found << menuEntries(child);
        }
        return found;
    }
    // The menu is opened first, since its rows can only be clicked while they are shown.
    void choose(const char *menuButton, const QString &entry)
    {
        rig.click(menuButton);
        rig.click(QStringLiteral("menuEntry_") + entry);
    }
};

// metadata.json of a report archive, read with Python's zipfile.
QString reportMessage(const QByteArray &zip)
{
    QTemporaryFile file;
    // An empty answer makes the caller's contains() check fail, so an error here cannot pass
    // unnoticed.
    if (!file.open())
        return {};
    file.write(zip);
    // Python opens the file by name in another process, so the bytes must have left Qt's buffer by
    // then.
    file.flush();
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                        "print(next(z.read(n).decode() for n in z.namelist() if n.endswith('metadata.json')))"),
         file.fileName()});
    python.waitForFinished(10000);
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Gives a recording five segments that make three turns: speaker 1 from two segments around a
// blank one, speaker 2, and one without a speaker. The last starts at 3601 seconds so that a label
// with hours turns up.
RecordingMetadata withSpeakers(RecordingMetadata m)
{
    const auto segment = [](const char *text, float start, float end, std::optional<qint64> speaker) {
        RecordingSegment s;
        s.text = QString::fromLatin1(text);
        s.start = start;
        s.end = end;
        s.speaker = speaker;
        return s;
    };
    m.segments = QList<RecordingSegment>{segment("Shall we start?", 0, 2, 1), segment("   ", 2, 3, 1),
                                         segment("Yes.", 3, 4, 1), segment("Go ahead.", 7, 9, 2),
                                         segment("Hello?", 3601, 3602, std::nullopt)};
    return m;
}

} // namespace

TEST(RecordingView, ShowsTheTranscriptInItsModesAndDeletesAfterConfirmation)
{
    Detail d;
    // Three recordings cover the three states of the page: a model text, no words at all, and a
    // model that was named but left no text.
    RecordingMetadata processed = test::makeRecording(1, QDateTime::currentDateTimeUtc(),
                                                      QStringLiteral("um so the the meeting"));
    processed.llmResult = QStringLiteral("The meeting is at noon.");
    processed.languageModelName = QStringLiteral("Tiny LLM");
    d.store(processed);
    RecordingMetadata silent = test::makeRecording(2, QDateTime::currentDateTimeUtc(), QString());
    d.store(silent);
    RecordingMetadata failed = test::makeRecording(3, QDateTime::currentDateTimeUtc(), QStringLiteral("raw words"));
    // The final text is emptied while the raw one stays, so the page has to fall back to the raw
    // words.
    failed.result = QString();
    failed.languageModelName = QStringLiteral("Tiny LLM");
    d.store(failed);

    d.open(processed);
    EXPECT_EQ(d.text("transcriptText"), "The meeting is at noon.") << "a model text opens on it";
    EXPECT_EQ(d.text("displayModeTitle"), "AI Processed");
    // The player stays in the item tree and is hidden by the opacity of an enclosing item, so
    // looking it up succeeds in both modes.
    EXPECT_EQ(d.rig.find("waveformPlayer")->parentItem()->parentItem()->opacity(), 0.0)
        << "no waveform over the model text";
    d.rig.saveBoth("history", "recordingView", "processed");
    d.choose("displayModeButton", "original");
    EXPECT_EQ(d.text("transcriptText"), "um so the the meeting");
    d.rig.saveBoth("history", "recordingView", "original");

    // open() loads the page directly and pushes no route. One is pushed by hand here, so that
    // closing the page after the delete can be seen on the path.
    d.fixture.routeManager().navigate(Route::recording(Recording{QUrl(), processed}));
    d.rig.click("deleteButton");
    ASSERT_TRUE(d.rig.find("confirmDeleteAlert"));
    d.rig.saveBoth("history", "recordingView", "confirmDelete");
    d.rig.click("confirmDelete");
    // The delete finishes after the click returns, so the database is polled until the row is
    // gone.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !d.history().repository().fetchRecording(processed.id).has_value(); }, 30000));
    EXPECT_TRUE(d.fixture.routeManager().path().isEmpty()) << "the deleted recording's page closes";

    d.open(silent);
    EXPECT_EQ(d.text("transcriptText"), "No transcription available");
    // With no model text and no speakers there is only one mode, so there is nothing to choose.
    EXPECT_FALSE(ScreenRig::isShown(d.rig.find("displayModeButton")));
    EXPECT_EQ(d.text("leftLabelText"), "Voice to Text");
    d.rig.saveBoth("history", "recordingView", "noTranscript");

    d.open(failed);
    EXPECT_EQ(d.text("transcriptText"), "raw words") << "an empty result falls back to the raw one";
    EXPECT_EQ(d.text("leftLabelText"), "Processing Error");
    d.rig.saveBoth("history", "recordingView", "processingError");
}

TEST(RecordingView, SpeakerTurnsShowNamesAndARenameIsStored)
{
    Detail d;
    const RecordingMetadata stored = d.store(withSpeakers(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("Shall we start? Yes. Go ahead."))));
    d.open(stored);
    d.choose("displayModeButton", "segmented");
    QStringList labels;
    for (QQuickItem *pill : d.rig.findVisible("speakerPill"))
        labels << pill->property("label").toString();
    // Five segments give three pills, because the pills belong to turns and not to segments.
    EXPECT_EQ(labels, (QStringList{"Speaker 1", "Speaker 2", "Unknown"}));
    QStringList times;
    for (QQuickItem *time : d.rig.findVisible("turnTime"))
        times << time->property("text").toString();
    // Each time is where its turn starts: 0, 7 and 3601 seconds, the last reading 1:00:01.
    EXPECT_EQ(times, (QStringList{"0:00", "0:07", "1:00:01"}));
    EXPECT_EQ(d.rig.findVisible("turnText").front()->property("text").toString(), "Shall we start? Yes.");
    d.rig.saveBoth("history", "recordingView", "segmented");

    // The last pill belongs to the turn without a speaker, which has no number to store a name
    // under.
    d.rig.click(d.rig.findVisible("speakerPill").back());
    EXPECT_FALSE(d.rig.find("renameSpeakerModal")) << "a turn without a speaker cannot be named";

    d.rig.click(d.rig.findVisible("speakerPill").front());
    ASSERT_TRUE(d.rig.find("renameSpeakerModal"));
    EXPECT_EQ(d.rig.find("renameSpeakerModal")->property("fieldPlaceholder").toString(), "Speaker 1");
    d.rig.saveBoth("history", "recordingView", "renameSpeaker");
    d.rig.click("inputField");
    // Typed with spaces on both sides; the stored name is expected without them.
    d.rig.type(QStringLiteral("  Alice "));
    d.rig.click("save");
    // An assertion, because the lines below dereference the stored recording and its list of
    // speakers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<RecordingMetadata> now = d.history().repository().fetchRecording(stored.id);
            return now && now->speakers && !now->speakers->isEmpty();
        },
        30000));
    EXPECT_EQ(d.history().repository().fetchRecording(stored.id)->speakers->front().name, "Alice");
    // The open page picks up the new name without being loaded again.
    EXPECT_EQ(d.rig.findVisible("speakerPill").front()->property("label").toString(), "Alice");

    QGuiApplication::clipboard()->clear();
    d.choose("shareButton", "segmented");
    // The shared text uses the new name too, and falls back to the number or to Unknown for the
    // others.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Alice: Shall we start? Yes.\n\nSpeaker 2: Go ahead.\n\nUnknown: Hello?");
}

TEST(RecordingView, TheShareMenuCopiesTextsAndShowsTheAudioInTheFileManager)
{
    Detail d;
    RecordingMetadata recording = test::makeRecording(1, QDateTime::currentDateTimeUtc(),
                                                      QStringLiteral("plain words"));
    // Set but empty, which is different from not set: the entry for the model text is offered as
    // soon as a value is present.
    recording.llmResult = QString();
    const RecordingMetadata stored = d.store(recording);
    d.open(stored);
    d.rig.click("shareButton");
    QStringList entries;
    for (QQuickItem *entry : d.menuEntries())
        entries << entry->property("title").toString();
    EXPECT_EQ(entries, (QStringList{"Audio Recording", "Original Text", "AI Processed Text"}))
        << "an empty model text still counts";
    d.rig.saveBoth("history", "recordingView", "shareMenu");
    d.rig.click("menuEntry_original");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "plain words");

    // Has to exist before the audio entry is chosen, otherwise the request would go to the real
    // desktop.
    OpenedUrls opened;
    d.choose("shareButton", "audio");
    ASSERT_EQ(opened.urls.size(), 1);
    // The folder is opened, not the audio file; store() created only the folder, so this works
    // without any audio in it.
    EXPECT_EQ(opened.urls.front().toLocalFile(),
              QFileInfo(d.fixture.recordingsPath() + "/" + stored.folderName).canonicalFilePath());
}

TEST(RecordingView, TheInformationSheetListsTheMetadataAndAsksForAReport)
{
    Detail d;
    RecordingMetadata recording = test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("words"));
    // Both times are in milliseconds. Below 1000 they are shown as they are, and 1500 reads as
    // 1.5s.
    recording.duration = 999;
    recording.processingTimeVoiceModel = 1500;
    // A recording without a mode name still gets its row, with Unknown as the value.
    recording.modeName.reset();
    recording.appVersion = QStringLiteral("1.4.0");
    // Only for the saved image, which shows how the sheet copes with a value too long for one
    // line.
    recording.recordingDevice = QStringLiteral(
        "A USB microphone with a very long name that cannot fit on one line of the sheet");
    const RecordingMetadata stored = d.store(recording);
    d.open(stored);
    d.rig.click("infoButton");
    struct Row
    {
        const char *key;
        const char *value;
    };
    // Rows are found by key. The voice model and the language are not set above, so their values
    // come from makeRecording().
    for (const Row r : {Row{"mode", "Unknown"}, Row{"voiceModel", "Whisper Base"}, Row{"duration", "999ms"},
                        Row{"voiceTime", "1.5s"}, Row{"language", "en"}, Row{"appVersion", "1.4.0"}}) {
        QQuickItem *row = d.rig.find(QStringLiteral("infoRow_") + r.key);
        ASSERT_TRUE(row) << r.key;
        EXPECT_EQ(row->property("value").toString(), QString::fromLatin1(r.value)) << r.key;
    }
    // The rows are missing from the item tree altogether, not merely hidden, so the lookup returns
    // null.
    for (const char *absent : {"infoRow_llm", "infoRow_llmTime"})
        EXPECT_FALSE(d.rig.find(absent)) << absent << " is left out without a language model";
    d.rig.saveBoth("history", "recordingView", "infoSheet");

    d.rig.click("reportIssueButton");
    // The sheet has to be lowered when the report form takes its place, so that the two are not up
    // together.
    EXPECT_FALSE(d.root->property("infoSheetIsPresented").toBool());
    ASSERT_TRUE(d.rig.find("reportIssueModal"));
    d.rig.saveBoth("history", "recordingView", "reportIssue");
}

// From the keyboard: the information sheet holds Tab while it is up, Esc lowers it, and Enter
// on its report button opens the report form with the keys in its field.
TEST(RecordingView, TheInformationSheetWorksFromTheKeyboard)
{
    Detail d;
    const RecordingMetadata stored = d.store(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("words")));
    d.open(stored);
    const WindowDriver ui(&d.rig.window());
    // Climbs from the focused item through its parents, because the focus may sit on an inner item
    // of the named control.
    const auto holds = [&](const char *name) {
        for (QQuickItem *node = ui.focused(); node; node = node->parentItem())
            if (node->objectName() == QLatin1String(name))
                return true;
        return false;
    };
    d.rig.click("infoButton");
    // Keys sent before the sheet is up would go to the page below it.
    ASSERT_TRUE(ui.awaitShown(QStringLiteral("reportIssueButton")));
    // Repeated so that a Tab leaving the sheet would be noticed: after each press the report
    // button must hold the focus.
    for (int i = 0; i < 3; ++i) {
        ui.key(Qt::Key_Tab);
        EXPECT_TRUE(holds("reportIssueButton")) << "Tab stays in the sheet";
    }
    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.root->property("infoSheetIsPresented").toBool(); }, 30000));

    d.rig.click("infoButton");
    ASSERT_TRUE(ui.awaitShown(QStringLiteral("reportIssueButton")));
    ui.key(Qt::Key_Tab);
    ASSERT_TRUE(holds("reportIssueButton"));
    ui.key(Qt::Key_Return);
    ASSERT_TRUE(ui.awaitShown(QStringLiteral("reportIssueModal")));
    // The focus may reach the field some time after the form appears, so it is polled for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return holds("inputField"); }, 30000));
    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.shown(QStringLiteral("reportIssueModal")); }, 30000));
}

TEST(RecordingView, AnIssueReportUploadsTheFolderFromAPrivateFolderAndCleansUp)
{
    Detail d;
    const RecordingMetadata stored = d.store(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("words")));
    // store() made only the folder, so the file that the archive is expected to contain is written
    // here.
    QFile audio(d.fixture.recordingsPath() + "/" + stored.folderName + "/output.wav");
    ASSERT_TRUE(audio.open(QIODevice::WriteOnly));
    audio.write(QByteArray("RIFF-not-really-audio"));
    audio.close();
    test::HttpPeer peer;
    // Replies are queued in order: the first upload succeeds and the second gets a server error.
    peer.enqueue("/upload-report", test::HttpPeer::Response::text(200, "ok"));
    peer.enqueue("/upload-report", test::HttpPeer::Response::text(500, "broken"));
    d.open(stored);
    QObject *detail = d.root->property("detail").value<QObject *>();
    // Points the upload at the local peer, so nothing leaves the machine. It must be set before
    // the first report is sent.
    detail->setProperty("reportEndpoint", peer.url("/upload-report").toString());
    // Goes through the whole flow from the sheet to the end of the upload, so the checks after
    // each call see the final state, whether it succeeded or failed.
    const auto report = [&](const QString &description) {
        d.rig.click("infoButton");
        d.rig.click("reportIssueButton");
        ASSERT_TRUE(d.rig.find("reportIssueModal"));
        if (!description.isEmpty()) {
            d.rig.click("inputField");
            d.rig.type(description);
        }
        d.rig.click("upload");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !detail->property("isUploadingReport").toBool(); }, 30000));
        d.rig.settle();
    };

    report(QStringLiteral("the words are wrong"));
    ASSERT_EQ(peer.requests().size(), 1);
    const QByteArray zip = peer.requests().at(0).body;
    // A ZIP archive begins with these two letters. Entry names are stored uncompressed, which is
    // why they can be searched for in the raw bytes, while the contents need reportMessage().
    EXPECT_TRUE(zip.startsWith("PK")) << "a ZIP archive";
    EXPECT_TRUE(zip.contains("metadata.json"));
    EXPECT_TRUE(zip.contains("output.wav"));
    // After a successful upload the form is closed and its text is cleared, so the next report
    // starts empty.
    EXPECT_EQ(d.root->property("issueDescription").toString(), QString());
    EXPECT_EQ(d.root->property("modalItem").toString(), QString());
    // Nothing of the report stays in the temporary folder.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter("report").isEmpty())
        << QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ").toStdString();

    report(QStringLiteral("still wrong"));
    ASSERT_EQ(peer.requests().size(), 2);
    // Each archive has to carry its own description; a reused archive or an uncleared field would
    // show up here.
    EXPECT_TRUE(reportMessage(peer.requests().at(0).body).contains("the words are wrong"));
    EXPECT_TRUE(reportMessage(peer.requests().at(1).body).contains("still wrong"));
    // A failed upload replaces the form with an alert, although the request itself had reached the
    // server.
    EXPECT_EQ(d.root->property("modalItem").toString(), "uploadError");
    ASSERT_TRUE(d.rig.find("uploadErrorAlert"));
    EXPECT_TRUE(d.rig.find("uploadErrorAlert")->property("message").toString().startsWith("Failed to upload report: "));
    d.rig.saveBoth("history", "recordingView", "uploadError");
}

TEST(RecordingView, AFailedReRunShowsNothingAndLeavesTheTranscript)
{
    Detail d;
    Mode notes = d.fixture.modeManager().makeNewMode();
    notes.key = QStringLiteral("notes");
    notes.name = QStringLiteral("Notes");
    Mode email = d.fixture.modeManager().makeNewMode();
    email.key = QStringLiteral("email");
    email.name = QStringLiteral("Email");
    // Replaces the whole list of modes, so the menu is expected to hold exactly these two, in this
    // order.
    d.fixture.modeManager().setModes({notes, email});
    const RecordingMetadata stored = d.store(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("keep me")));
    d.open(stored);
    d.rig.click("reprocessButton");
    const QList<QQuickItem *> modes = d.menuEntries();
    ASSERT_EQ(modes.size(), 2) << "every mode is offered";
    EXPECT_EQ(modes.back()->property("title").toString(), "Email");
    d.rig.click(modes.back());
    // Choosing a mode only asks for confirmation; the run starts with the alert's own button.
    ASSERT_TRUE(d.rig.find("reprocessAlert"));
    EXPECT_EQ(d.rig.find("reprocessAlert")->property("message").toString(),
              "You're about to reprocess this recording using the Email mode.");
    d.rig.saveBoth("history", "recordingView", "reprocess");
    d.rig.click("confirmReprocess");
    // The fixture's modes have no installed voice model: the run fails, logged and not shown.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !d.root->property("detail").value<QObject *>()->property("isReprocessing").toBool(); }, 30000));
    d.rig.settle();
    // Neither an error card nor the confirmation may be left on the page after the failed run.
    EXPECT_EQ(d.root->property("modalItem").toString(), QString());
    EXPECT_EQ(d.text("transcriptText"), "keep me");
    // The button is locked during a run, so a failed one has to unlock it again.
    EXPECT_TRUE(d.rig.find("deleteButton")->isEnabled());
}

// Every card of the page puts its secondary button on the left and its action on the right, as
// the home screen's cards do; a form's action waits for text while its Cancel never does; and
// the keyboard starts on the secondary button, so Tab, Tab, Space deletes nothing.
TEST(RecordingView, EveryCardHasOneButtonOrderAndItsActionWaitsForWhatItNeeds)
{
    Detail d;
    Mode notes = d.fixture.modeManager().makeNewMode();
    notes.key = QStringLiteral("notes");
    notes.name = QStringLiteral("Notes");
    d.fixture.modeManager().setModes({notes});
    const RecordingMetadata stored = d.store(withSpeakers(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("Shall we start? Yes. Go ahead."))));
    d.open(stored);
    const WindowDriver ui(&d.rig.window());
    struct Case
    {
        const char *card;
        const char *secondary;
        const char *primary;
        // Forms are checked for an action that waits for text, the plain alerts for where the
        // keyboard starts.
        bool form;
    };
    const Case cases[] = {
        {"confirmDeleteAlert", "back", "confirmDelete", false},
        {"reprocessAlert", "back", "confirmReprocess", false},
        {"reportIssueModal", "cancel", "upload", true},
        {"renameSpeakerModal", "cancel", "save", true},
    };
    // The cases share one page, and each closes its card with the secondary button. The rename
    // case comes last because it switches the page to the speaker turns.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card);
        const QString card = QString::fromLatin1(c.card);
        // Each card is reached the way a user would reach it, since the page decides what to open
        // and with which content.
        if (card == "confirmDeleteAlert") {
            d.rig.click("deleteButton");
        } else if (card == "reprocessAlert") {
            d.rig.click("reprocessButton");
            ASSERT_FALSE(d.menuEntries().isEmpty());
            d.rig.click(d.menuEntries().front());
        } else if (card == "reportIssueModal") {
            d.rig.click("infoButton");
            d.rig.click("reportIssueButton");
        } else {
            d.choose("displayModeButton", "segmented");
            ASSERT_FALSE(d.rig.findVisible("speakerPill").isEmpty());
            d.rig.click(d.rig.findVisible("speakerPill").front());
        }
        QQuickItem *shown = ui.awaitShown(card);
        ASSERT_TRUE(shown);
        // Looked up inside the card, because the names back and cancel are each used by two of the
        // cards.
        QQuickItem *secondary = WindowDriver::shownIn(shown, QString::fromLatin1(c.secondary));
        QQuickItem *primary = WindowDriver::shownIn(shown, QString::fromLatin1(c.primary));
        ASSERT_TRUE(secondary && primary);
        // Compared in scene coordinates, since the two buttons need not share a parent.
        EXPECT_LT(secondary->mapToScene(QPointF(0, 0)).x(), primary->mapToScene(QPointF(0, 0)).x())
            << "secondary on the left";
        EXPECT_TRUE(secondary->isEnabled());
        if (c.form) {
            // Empty the field the way a user does, then type.
            QQuickItem *field = WindowDriver::shownIn(shown, QStringLiteral("inputField"));
            ASSERT_TRUE(field);
            d.rig.click(field);
            QTest::keyClick(&d.rig.window(), Qt::Key_A, Qt::ControlModifier);
            ui.key(Qt::Key_Backspace);
            EXPECT_FALSE(primary->isEnabled()) << "no action on an empty field";
            EXPECT_TRUE(secondary->isEnabled()) << "Cancel never waits";
            // A single character is enough to enable the action.
            d.rig.type(QStringLiteral("x"));
            EXPECT_TRUE(primary->isEnabled());
        } else {
            // The card takes the focus some time after it appears, so this is waited for before
            // any Tab is sent.
            EXPECT_TRUE(WindowDriver::waitFor([&] { return secondary->hasActiveFocus(); }, 30000))
                << "the keys start on the secondary button";
            // With two buttons on the card, two Tabs lead back to the first one.
            ui.key(Qt::Key_Tab);
            ui.key(Qt::Key_Tab);
            EXPECT_TRUE(secondary->hasActiveFocus()) << "Tab comes round within the card";
        }
        ui.click(secondary);
        // The card must be gone before the next case, or it would still lie over the button that
        // the case clicks.
        EXPECT_TRUE(WindowDriver::waitFor([&] { return !ui.shown(card); }, 30000));
    }
    EXPECT_TRUE(d.history().repository().fetchRecording(stored.id).has_value())
        << "no card's secondary button deleted anything";
}

TEST(RecordingView, TheLogoClosesToTheHomeScreenAndResetsTheHistory)
{
    Detail d;
    const RecordingMetadata stored = d.store(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("words")));
    // Search text, selecting flag and selection are all set beforehand, so each reset has
    // something to undo. The recording is stored first, because store() waits for it to appear in
    // the list.
    d.history().setSearchText(QStringLiteral("words"));
    d.history().setIsSelecting(true);
    d.history().setSelection({stored.id});
    // Two routes are pushed, so an empty path shows that the logo goes all the way home and not
    // just one page back.
    d.fixture.routeManager().navigate(Route::settings());
    d.fixture.routeManager().navigate(Route::recording(Recording{QUrl(), stored}));
    d.open(stored);
    d.rig.click("homeButton");
    EXPECT_TRUE(d.fixture.routeManager().path().isEmpty());
    EXPECT_EQ(d.history().searchText(), QString());
    EXPECT_FALSE(d.history().isSelecting());
    EXPECT_TRUE(d.history().selection().isEmpty());
}

#include "RecordingView_test.moc"

TEST(RecordingView, AReRunStoresTheNewTranscriptAndLocksThePageMeanwhile)
{
    Detail d;
    // A whisper.cpp model that says this sentence whatever it hears.
    const QString sentence = QStringLiteral(" And so my fellow Americans ask not what your country can do for you.");
    // The file has to be in place before loadModels() runs, since that is when it becomes an
    // installed model; the assertion on the id checks it.
    test::writeSpeakingWhisperModel(d.fixture.dirs().path() + "/data/sonavra/support/ggml-tiny.bin",
                                    {64, 2, 1, true, 4}, sentence);
    registerLocalTranscribers(TranscriberRegistry::shared());
    test::await(d.fixture.modelManager().loadModels());
    ASSERT_TRUE(d.fixture.modelManager().installedVoiceModelIDs().contains("tiny"));
    Mode voice = d.fixture.modeManager().makeNewMode();
    voice.key = QStringLiteral("voice");
    voice.name = QStringLiteral("Voice");
    voice.voiceModelID = QStringLiteral("tiny");
    voice.language = QStringLiteral("en");
    // A run in this mode fails at once, so a second run that slipped through would end the
    // busy state while the first still goes.
    Mode absent = d.fixture.modeManager().makeNewMode();
    absent.key = QStringLiteral("absent");
    absent.name = QStringLiteral("Absent");
    absent.voiceModelID = QStringLiteral("no-such-model");
    // The order matters: the first menu entry, chosen below, has to be the mode whose model is
    // installed.
    d.fixture.modeManager().setModes({voice, absent});
    const RecordingMetadata stored = d.store(
        test::makeRecording(1, QDateTime::currentDateTimeUtc(), QStringLiteral("old words")));
    // The run reads output.wav from the recording's folder. Any readable speech would do, because
    // the generated model gives the same sentence for it.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav",
                            d.fixture.recordingsPath() + "/" + stored.folderName + "/output.wav"));

    d.open(stored);
    QObject *detail = d.root->property("detail").value<QObject *>();
    ASSERT_TRUE(detail);
    // Connected before the run starts, so the signal cannot be missed.
    QSignalSpy finished(detail, SIGNAL(reprocessed(QString)));
    d.rig.click("reprocessButton");
    d.rig.click(d.menuEntries().front());
    test::PoolHeld pool; // the run reads the audio file on the pool: it cannot end meanwhile
    d.rig.click("confirmReprocess");
    // True as soon as the click returns, so there is no moment in which a second run or a delete
    // could be started from the page.
    ASSERT_TRUE(detail->property("isReprocessing").toBool());
    d.rig.settle();
    EXPECT_FALSE(d.rig.find("deleteButton")->isEnabled()) << "a delete would be written back by the run";
    EXPECT_FALSE(d.rig.find("reprocessButton")->isEnabled());
    d.rig.saveBoth("history", "recordingView", "reprocessing");

    // Calls the object directly, past the disabled button, to show that it refuses a second run by
    // itself. The call is made on the same thread, so its effect can be checked on the next line.
    QMetaObject::invokeMethod(detail, "reprocess", Q_ARG(QString, QStringLiteral("absent")));
    EXPECT_TRUE(detail->property("isReprocessing").toBool()) << "the second run was not refused";
    EXPECT_FALSE(d.rig.find("deleteButton")->isEnabled());

    // Until the pool is released the run cannot finish, so the checks above do not race against
    // it.
    pool.release();
    // Allows far more time than the other waits, because a real transcription runs here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 120000));
    d.rig.settle();
    EXPECT_FALSE(detail->property("isReprocessing").toBool());
    EXPECT_TRUE(d.rig.find("deleteButton")->isEnabled());
    const std::optional<RecordingMetadata> row = d.history().repository().fetchRecording(stored.id);
    ASSERT_TRUE(row);
    // Both the raw and the final text are replaced, as no language model comes in between. They
    // are trimmed because the sentence begins with a space.
    EXPECT_EQ(row->rawResult.trimmed(), sentence.trimmed());
    EXPECT_EQ(row->finalText().trimmed(), sentence.trimmed());
    EXPECT_EQ(d.text("transcriptText").trimmed(), sentence.trimmed());
    EXPECT_EQ(d.text("displayModeTitle"), "Original") << "no language model: the page shows the new transcript";
}
