// The diagnostics sheet: its name lists, what its copy holds (never the device identifier nor
// anything shaped like a key), the copy button's moment of confirmation, and how the settings
// root opens it.
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "foundation/Vault.h"
#include "foundation/records/Language.h"
#include "ui/settings/Diagnostics.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// The name lists, version text and copied text are checked as plain functions first, then the
// sheet is loaded and its rows, clipboard and opening gesture are driven through a ScreenRig.
// mode() and model() build the input for the list checks; each mode refers to its models by
// identifier, and the lists turn those identifiers into names. In the sheet tests the fixture
// comes before the rig, and whatever changes with time or arrives late is polled with a long limit
// instead of being read once.
Mode mode(const QString &key, const QString &language, const QString &voice, bool llm = false,
          const QString &llmId = {})
{
    Mode m;
    m.key = key;
    m.name = key;
    m.language = language;
    m.voiceModelID = voice;
    m.languageModelEnabled = llm;
    m.languageModelID = llmId;
    return m;
}

Model model(const QString &id, const QString &name, ModelType type)
{
    Model m;
    m.id = id;
    m.name = name;
    m.type = type;
    return m;
}

} // namespace

TEST(Diagnostics, NameListsCollapseSortAndMarkTheActiveMode)
{
    const QList<Model> known = {model("tiny", "Whisper Tiny", ModelType::voice),
                                model("base", "Whisper Base", ModelType::voice),
                                model("gpt", "GPT", ModelType::language), model("haiku", "Haiku", ModelType::language)};
    // "en-UK" and "en-GB" give the same language name, so three modes yield only two entries.
    const Mode a = mode("a", "en-UK", "tiny", true, "gpt");
    const Mode b = mode("b", "en-GB", "gone", false, "haiku");
    const Mode c = mode("c", "de", "tiny", true, "haiku");
    const QString british = Language::lookup("en-GB").name;

    const diagnostics::NameList languages = diagnostics::modeLanguages({a, b, c}, a);
    QStringList expected = {Language::lookup("de").name, british};
    // The expected names come from the lookup, so they are sorted here instead of being written in
    // an assumed order.
    expected.sort();
    EXPECT_EQ(languages.text.toStdString(), expected.join(", ").toStdString());
    EXPECT_EQ(languages.highlighted.toStdString(), british.toStdString());
    // An installed model no mode uses is listed; an unknown id adds nothing.
    EXPECT_EQ(diagnostics::voiceModels({a, b}, b, known, {"base"}),
              (diagnostics::NameList{"Whisper Base, Whisper Tiny", ""}));
    EXPECT_EQ(diagnostics::voiceModels({b}, b, known, {}), (diagnostics::NameList{"None", ""}));
    // GPT comes from a and Haiku from c. Mode b also names haiku, but its language model is off
    // and does not count, which is why b alone gives "None" further down.
    EXPECT_EQ(diagnostics::languageModels({a, b, c}, a, known), (diagnostics::NameList{"GPT, Haiku", "GPT"}));
    // The active mode's language model is off: the others are listed, none marked.
    EXPECT_EQ(diagnostics::languageModels({a, b, c}, b, known), (diagnostics::NameList{"GPT, Haiku", ""}));
    EXPECT_EQ(diagnostics::languageModels({b}, b, known), (diagnostics::NameList{"None", ""}));
    EXPECT_EQ(diagnostics::versionText(QString("1.4"), QString("120")), "1.4 (120)");
    EXPECT_EQ(diagnostics::versionText(QString("1.4"), std::nullopt), "1.4");
    // A build number without a version is not shown on its own; the whole text becomes "Unknown".
    EXPECT_EQ(diagnostics::versionText(std::nullopt, QString("120")), "Unknown");
}

TEST(Diagnostics, TheCopyLeavesOutTheDeviceIdentifierAndKeys)
{
    const QList<diagnostics::Entry> entries = {
        {"Device ID", "0F1E2D3C-AAAA-BBBB-CCCC-1234567890AB", "", false},
        {"Device", "x86_64", "", true},
        {"LLMs", "My model sk-abcdefghijklmnopqrstuvwxyz123456, Haiku", "Haiku", true},
    };
    const QString text = diagnostics::copyText(entries);
    EXPECT_FALSE(text.contains("0F1E2D3C"));
    EXPECT_FALSE(text.contains("sk-abcdefghijklmnopqrstuvwxyz123456"));
    // The key is taken out from within its value, and the words on both sides of it stay. With the
    // first entry, the one flagged false, left out, two lines remain, hence a single line break
    // and none at the end.
    EXPECT_TRUE(text.startsWith("Device: x86_64\nLLMs: My model "));
    EXPECT_TRUE(text.endsWith("Haiku"));
    EXPECT_EQ(text.count('\n'), 1);
}

TEST(Diagnostics, TheSheetListsEveryEntryAndCopiesAllButTheIdentifier)
{
    StateFixture fixture;
    ScreenRig rig;
    rig.addImport("Sonavra.Settings");
    QQuickItem *sheet = rig.load("DiagnosticsSheet { copiedInterval: 800 }");
    ASSERT_TRUE(sheet);
    rig.settle();
    QStringList labels;
    for (QQuickItem *row : rig.findVisible("diagnosticsRow"))
        labels << row->findChild<QQuickItem *>("diagnosticsLabel")->property("text").toString();
    // Comparing whole lists fixes the order of the rows as well as their presence, so a new entry
    // in the sheet has to be added here too.
    EXPECT_EQ(labels, QStringList({"Device ID", "Device", "Version", "OS", "Mic Permission", "Mic Input", "Storage",
                                   "Device Language", "Mode Languages", "Voice Models", "LLMs"}));
    // The identifier comes from the keyring, read apart from the sheet, and fills in its row.
    const QString identifier = Vault::deviceIdentifier();
    // The rows are searched again at each poll, so the check does not rely on an item found
    // earlier still being there. An empty string means that no such row is visible yet.
    const auto shownIdentifier = [&] {
        for (QQuickItem *row : rig.findVisible("diagnosticsRow"))
            if (row->findChild<QQuickItem *>("diagnosticsLabel")->property("text").toString() == "Device ID")
                return row->findChild<QQuickItem *>("diagnosticsValue")->property("text").toString();
        return QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownIdentifier().contains(identifier); }, 30000))
        << shownIdentifier().toStdString();
    rig.saveBoth("settings", "diagnosticsSheet", "entries");

    rig.click("copyButton");
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, sheet->property("copiedText").toString());
    EXPECT_FALSE(copied.contains(identifier));
    EXPECT_FALSE(copied.contains("Device ID"));
    // Eleven labels are shown and the identifier is left out, so the copy has ten lines. A value
    // containing a line break would also upset this count.
    EXPECT_EQ(copied.split('\n').size(), labels.size() - 1);
    // This must be read within the 800 ms set when the sheet was loaded, because the symbol then
    // returns to "doc.on.doc".
    EXPECT_EQ(rig.find("copyButton")->property("symbol").toString(), "checkmark");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rig.find("copyButton")->property("symbol").toString() == "doc.on.doc"; }, 30000));
}

TEST(Diagnostics, ALongPressOnTheVersionLineOpensTheSheet)
{
    StateFixture fixture;
    ScreenRig rig;
    rig.addImport("Sonavra.Settings");
    QQuickItem *root = rig.load("SettingsView { anchors.fill: parent; shortVersion: \"1.4\"; buildNumber: \"120\" }");
    ASSERT_TRUE(root);
    // The developer button stays hidden here because showsDeveloperButton is not set, unlike in
    // the tests that load the developer sheet.
    EXPECT_FALSE(ScreenRig::isShown(rig.find("developerButton")));
    QQuickItem *line = rig.find("versionLine");
    // The mouse events take window coordinates, so the centre of the line is mapped from the item
    // to the scene first.
    const QPoint centre = line->mapToScene(QPointF(line->width() / 2, line->height() / 2)).toPoint();
    QElapsedTimer held;
    // The clock starts before the press, so it can only overstate how long the button has been
    // held. A reading below 400 therefore proves that the hold was shorter than that.
    held.start();
    QTest::mousePress(&rig.window(), Qt::LeftButton, {}, centre);
    // A short touch opens nothing; "nothing" can only be watched for a while.
    QTest::qWait(100);
    if (held.elapsed() < 400) { // a stalled machine may have held it past the threshold already
        EXPECT_EQ(rig.find("diagnosticsSheet"), nullptr);
    }
    // The button is still down during this wait, so the sheet has to open from the hold itself and
    // not from the release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.find("diagnosticsSheet") != nullptr; }, 30000));
    QTest::mouseRelease(&rig.window(), Qt::LeftButton, {}, centre);
    rig.settle();
    // Looked up again after the release, to show that letting go does not close the sheet.
    ASSERT_NE(rig.find("diagnosticsSheet"), nullptr);
    rig.saveBoth("settings", "settingsView", "diagnostics");
}
