// The model library over the real model, mode and settings managers, with downloads from a
// local HTTP peer: chips and lists of the library and of a mode's picker, picking a model,
// and a download with its progress, its cancellation and a dropped connection.
#include "ModesScreen.h"

#include "models/Model.h"
#include "models/ModelConfiguration.h"
#include "models/ModelManager.h"
#include "support/HttpPeer.h"
#include "ui/modelsmodes/ModelFacts.h"
#include "ui/state/ModelsModel.h"

#include <QQmlExpression>
#include <QQmlContext>
#include <QSet>
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using Response = HttpPeer::Response;

namespace {

// The first four bytes are the ggml magic number as it lies in a little-endian file, so the body
// starts like a real model. They count towards size, which must be at least 4: 60000 gives 4 bytes
// of magic and 59996 of filler.
QByteArray ggmlBytes(int size)
{
    QByteArray bytes("lmgg", 4);
    bytes.append(QByteArray(size - 4, '\x11'));
    return bytes;
}

struct Library : ModesScreen
{
    HttpPeer peer;
    Mode voice = make(ModeType::voice);
    Mode message = make(ModeType::message);

    Library()
    {
        // The download base and the memory override are set through free and static calls, so they
        // outlast this object unless the destructor undoes them. Both are in place before a view
        // is loaded.
        setModelDownloadBase(peer.url("/models").toString());
        // A fixed answer keeps the tests independent of the memory of the machine they run on.
        ModelFacts::setHighMemoryForTesting(false);
        storeModes({voice, message});
    }
    ~Library()
    {
        setModelDownloadBase({});
        // Passing nullopt ends the override, whereas false would go on claiming low memory in
        // later tests.
        ModelFacts::setHighMemoryForTesting(std::nullopt);
    }
    void open(const QByteArray &properties = {})
    {
        // The properties are pasted into the QML source, so they must be valid QML text. A modal
        // delay of zero lets a modal appear without a wait.
        root = rig.load("ModelLibraryView { modalDelay: 0; " + properties + " }");
        rig.settle();
    }
    void openPicker(const Mode &mode, int type)
    {
        // A mode cannot be written as QML text, so it goes in as an initial property. The two
        // "has" flags go along with the values, telling a picker from the plain library.
        root = rig.load("ModelLibraryView { modalDelay: 0 }", {{"hasSelectionMode", true},
                                                               {"selectionMode", QVariant::fromValue(ModeValue(mode))},
                                                               {"hasModelType", true},
                                                               {"modelType", type}});
        rig.settle();
    }
    QStringList chips()
    {
        QStringList out;
        // The label belongs to the chip's content item, so the text is read there and not from the
        // chip itself.
        for (QQuickItem *chip : rig.findVisible("filterChip"))
            out << chip->property("contentItem").value<QQuickItem *>()->property("text").toString();
        return out;
    }
    // Some chips lie beyond the bar's right edge until it is scrolled.
    void tapChip(ModelLibraryFilterEnum::Value chip)
    {
        // A function written in QML takes its arguments as QVariant when called by name, so the
        // enum value is wrapped as an int inside one.
        QMetaObject::invokeMethod(root, "tapChip", Q_ARG(QVariant, int(chip)));
        rig.settle();
    }
    QList<QQuickItem *> rows() { return rig.findVisible("modelLibraryRow"); }
    // Gives null when the model is not listed, so tests use it to check for presence too. Fetch
    // the row again after the list changes instead of keeping the pointer, as its delegate may be
    // gone.
    QQuickItem *row(const QString &id)
    {
        for (QQuickItem *r : rows()) {
            if (r->property("modelId").toString() == id)
                return r;
        }
        return nullptr;
    }
    QStringList rowIds()
    {
        QStringList ids;
        for (QQuickItem *r : rows())
            ids << r->property("modelId").toString();
        return ids;
    }
    // The sheet follows this property: a model's id opens it and an empty string closes it.
    void openDetail(const QString &id)
    {
        root->setProperty("detailModelId", id);
        rig.settle();
    }
    // A missing button reads as an empty string, so a wait can poll the label while the sheet is
    // still changing.
    QString mainAction() { return shown("mainAction") ? text("mainAction") : QString(); }
    bool waitFor(const std::function<bool()> &done, int ms = 5000)
    {
        const bool ok = QTest::qWaitFor(
            [&] {
                rig.settle();
                return done();
            },
            ms);
        // One more settle after the last check lets bindings and layout catch up before the test
        // goes on to read items.
        rig.settle();
        return ok;
    }
};

} // namespace

TEST(ModelLibraryView, TheLibraryOffersItsChipsAndListsEveryShownModel)
{
    Library l;
    l.open();
    EXPECT_EQ(l.chips(), (QStringList{"Favorites", "LLM", "Voice", "Offline", "Downloaded", "Custom", "Legacy"}));
    EXPECT_TRUE(l.shown("addCustomModelButton"));
    EXPECT_TRUE(l.row(Model::n3Voice().id));
    EXPECT_TRUE(l.row(Model::n3Language().id));
    EXPECT_FALSE(l.row(Model::vantorCloudLegacy().id)); // legacy: only under its chip
    l.rig.saveBoth("modelsmodes", "modelLibraryView", "library");
    // Every size shown ends inside its row, however long the name beside it.
    const QList<QQuickItem *> sizes = l.rig.findVisible("modelSize");
    ASSERT_FALSE(sizes.isEmpty());
    for (QQuickItem *size : sizes) {
        // An item's own position is relative to its parent, so the box is mapped to the scene
        // before it is compared with the window's width. The half unit allows for rounding.
        const QRectF box = size->mapRectToScene(QRectF(0, 0, size->width(), size->height()));
        EXPECT_LE(box.right(), l.rig.window().width() + 0.5) << size->property("text").toString().toStdString();
        // A text narrower than its implicit width would be cut off or squeezed, even if its box
        // ended inside the window.
        EXPECT_GE(size->width() + 0.5, size->property("implicitWidth").toReal())
            << size->property("text").toString().toStdString();
    }

    using F = ModelLibraryFilterEnum::Value;
    l.tapChip(F::Voice);
    for (QQuickItem *r : l.rows())
        EXPECT_EQ(r->property("type").toInt(), int(ModelTypeEnum::Voice));
    l.tapChip(F::Legacy); // replaces the Voice chip
    EXPECT_TRUE(l.row(Model::vantorCloudLegacy().id));
    EXPECT_TRUE(l.row(Model::n3Language().id) == nullptr
                || !l.row(Model::n3Language().id)->property("legacy").toBool());
    l.tapChip(F::Legacy); // tapping the active chip clears it
    EXPECT_EQ(l.root->property("filter").toInt(), int(F::None));
    EXPECT_FALSE(l.row(Model::vantorCloudLegacy().id));

    // Nothing has been downloaded in this fixture, so the chip leaves no rows and the empty
    // picture takes their place.
    l.tapChip(F::Downloaded);
    EXPECT_TRUE(l.rows().isEmpty());
    EXPECT_TRUE(l.shown("emptyImage"));
    l.rig.saveBoth("modelsmodes", "modelLibraryView", "empty");
}

// The list follows the chips as a hand presses them: a press on a chip narrows the list to its
// models, a press on another replaces it, a second press on the active one lists every model
// again. Chips beyond the bar's right edge are brought in by dragging the bar.
TEST(ModelLibraryView, PressingTheChipsFiltersTheList)
{
    Library l;
    l.open();
    // Taken before any press, so that clearing a chip can be checked against the full list, order
    // included.
    const QStringList everything = l.rowIds();
    ASSERT_FALSE(everything.isEmpty());
    const auto press = [&](const QString &title) {
        // The chip is looked up anew at each use, because dragging the bar moves the chips and may
        // change which of them exist.
        const auto chip = [&]() -> QQuickItem * {
            for (QQuickItem *c : l.rig.findVisible("filterChip"))
                if (c->property("contentItem").value<QQuickItem *>()->property("text").toString() == title)
                    return c;
            return nullptr;
        };
        // An ASSERT inside a lambda leaves only the lambda. The failure is recorded, but the test
        // goes on with the next press.
        ASSERT_TRUE(chip()) << title.toStdString();
        const auto inside = [&] {
            const QRectF box = chip()->mapRectToScene(QRectF(0, 0, chip()->width(), chip()->height()));
            return box.left() >= 0 && box.right() <= l.rig.window().width();
        };
        // A chip already in view needs no drag. Otherwise the bar is dragged by 120 at most six
        // times, 720 in all, and stops as soon as the whole chip is inside the window.
        for (int i = 0; i < 6 && !inside(); ++i)
            l.rig.drag(l.rig.find("filterBar"), -120);
        ASSERT_TRUE(inside()) << title.toStdString() << " stays beyond the edge";
        l.rig.click(chip());
        l.rig.settle();
    };
    const auto types = [&] {
        QSet<int> out;
        for (QQuickItem *r : l.rows())
            out << r->property("type").toInt();
        return out;
    };

    press("Voice");
    // Comparing with a set of one type also proves that the list is not empty, since no rows would
    // give an empty set.
    EXPECT_EQ(types(), QSet<int>{int(ModelTypeEnum::Voice)});
    press("LLM");
    EXPECT_FALSE(types().contains(int(ModelTypeEnum::Voice)));
    // The check above would hold for an empty list too, so this one makes sure that some language
    // models are left.
    EXPECT_FALSE(types().isEmpty());
    press("LLM");
    EXPECT_EQ(l.rowIds(), everything) << "the active chip pressed again clears it";
    press("Legacy");
    EXPECT_TRUE(l.row(Model::vantorCloudLegacy().id)) << "legacy models show under their chip";
    for (QQuickItem *r : l.rows())
        EXPECT_TRUE(r->property("legacy").toBool()) << r->property("modelId").toString().toStdString();
    press("Downloaded");
    EXPECT_TRUE(l.rows().isEmpty());
    EXPECT_TRUE(l.shown("emptyImage"));
}

TEST(ModelLibraryView, AnOrganizationWithoutCloudModelsTakesAwayCustomModels)
{
    Library l;
    OrganizationVaultData policy;
    policy.organization = Organization{"org", "Acme", "acme", {}};
    policy.cloudModelsEnabled = false;
    // The policy is in place before the view loads, so the first chips and rows already follow it.
    l.fixture.setOrganizationPolicy(policy);
    l.open();
    EXPECT_EQ(l.chips(), (QStringList{"Favorites", "LLM", "Voice", "Offline", "Downloaded", "Enterprise", "Legacy"}));
    EXPECT_FALSE(l.shown("addCustomModelButton"));
    // A cloud model outside the organization's own is dimmed and cannot be downloaded or picked.
    EXPECT_TRUE(l.row(Model::n3Language().id)->property("dimmed").toBool());
}

TEST(ModelLibraryView, AVoicePickerListsVoiceModelsMarksTheCurrentOneAndWritesAPick)
{
    Library l;
    Mode legacyMode = l.message;
    legacyMode.voiceModelID = Model::vantorCloudLegacy().id;
    // The mode is stored as well as handed to the picker, because the pick is checked in the store
    // further down.
    l.modes().updateMode(legacyMode, 0);
    l.openPicker(legacyMode, int(ModelTypeEnum::Voice));
    EXPECT_EQ(l.chips(), (QStringList{"Favorites", "Offline", "Downloaded", "Legacy"}));
    EXPECT_FALSE(l.shown("addCustomModelButton"));
    for (QQuickItem *r : l.rows())
        EXPECT_EQ(r->property("type").toInt(), int(ModelTypeEnum::Voice));
    ASSERT_TRUE(l.row(Model::vantorCloudLegacy().id)); // the current model, hidden otherwise
    EXPECT_TRUE(l.row(Model::vantorCloudLegacy().id)->property("isSelected").toBool());
    l.rig.saveBoth("modelsmodes", "modelLibraryView", "voicePicker");

    // Calling the row's own handler needs no pointer press, so it works wherever the row lies in
    // the list.
    QMetaObject::invokeMethod(l.row(Model::n3Voice().id), "handleTap");
    l.rig.settle();
    EXPECT_EQ(l.stored(legacyMode.key)->voiceModelID, Model::n3Voice().id);
    EXPECT_TRUE(l.row(Model::n3Voice().id)->property("isSelected").toBool());
    // The legacy model was listed only as the mode's current one, so it leaves the list once
    // another is picked.
    EXPECT_FALSE(l.row(Model::vantorCloudLegacy().id));

    // A model that is not installed opens its sheet instead of being picked.
    QMetaObject::invokeMethod(l.row(Model::whisperTiny().id), "handleTap");
    l.rig.settle();
    EXPECT_EQ(l.root->property("detailModelId").toString(), Model::whisperTiny().id);
    // Opening the sheet must not write to the mode, which still holds the model picked before.
    EXPECT_EQ(l.stored(legacyMode.key)->voiceModelID, Model::n3Voice().id);
}

TEST(ModelLibraryView, ADownloadShowsItsProgressAndEndsInstalledAndFavourite)
{
    Library l;
    const QByteArray body = ggmlBytes(60000);
    // The path is the download base set in the constructor plus the model's file name. A slow body
    // leaves time to look at the states between start and end.
    l.peer.on("/models/ggml-tiny.bin", Response::trickle(body, 2000, 60));
    l.open();
    const QString tiny = Model::whisperTiny().id;
    l.openDetail(tiny);
    EXPECT_EQ(l.mainAction(), "Download (" + Model::whisperTiny().size + ")");
    EXPECT_FALSE(l.shown("useInAllModesButton")); // not installed yet
    EXPECT_EQ(l.text("detailNoticeText"), "May run a bit slower in the Keyboard");
    l.rig.saveBoth("modelsmodes", "modelDetailSheet", "notInstalled");
    l.rig.click("mainAction");
    // Checked right after the click, before the body can have arrived: the model becomes a
    // favourite when its download starts, not when it is installed.
    EXPECT_TRUE(l.settings().favoriteModelIDs().contains(tiny));
    // Waiting for real progress makes sure that the Cancel label, the percentage and the ring are
    // checked while the transfer is running.
    ASSERT_TRUE(
        l.waitFor([&] { return l.fixture.modelManager().voiceModelStatus(Model::whisperTiny()).progress > 0.2; }));
    EXPECT_EQ(l.mainAction(), "Cancel");
    EXPECT_TRUE(l.shown("detailPercent"));
    // The text after the check is built only on failure. It shows the row's own state beside one
    // evaluated afresh in the row's context, which tells a binding that was not updated from a
    // wrong state.
    EXPECT_TRUE(l.row(tiny)->findChild<QQuickItem *>("progressRing")->isVisible())
        << l.row(tiny)->property("controlState").toInt() << " " << l.row(tiny)->property("status").toInt() << " "
        << QQmlExpression(qmlContext(l.row(tiny)), l.row(tiny),
                          "ModelFacts.controlState(modelId) + ' ' + ModelFacts.revision + ' ' + revision")
               .evaluate()
               .toString()
               .toStdString();
    l.rig.saveBoth("modelsmodes", "modelDetailSheet", "downloading");
    ASSERT_TRUE(l.waitFor([&] { return l.fixture.modelManager().installedVoiceModelIDs().contains(tiny); }, 10000));
    EXPECT_EQ(l.mainAction(), "Remove (" + Model::whisperTiny().size + ")");
    EXPECT_TRUE(l.shown("useInAllModesButton"));
    l.rig.saveBoth("modelsmodes", "modelDetailSheet", "installed");
    EXPECT_TRUE(l.row(tiny)->findChild<QQuickItem *>("favoriteButton")->isVisible());
    // Showing the sheet and its states again and again must not start a second transfer.
    EXPECT_EQ(l.peer.requests().size(), 1);
}

TEST(ModelLibraryView, CancellingADownloadBringsTheDownloadButtonBack)
{
    Library l;
    // The reply stalls once its head is sent, so the download cannot finish by itself before the
    // test cancels it.
    l.peer.on("/models/ggml-tiny.bin", Response::stallAfterHead(ggmlBytes(60000)));
    l.open();
    const QString tiny = Model::whisperTiny().id;
    l.openDetail(tiny);
    l.rig.click("mainAction");
    // Once the request has reached the peer, the cancel meets a transfer that has really begun.
    ASSERT_TRUE(l.peer.waitForRequests(1));
    ASSERT_TRUE(l.waitFor([&] { return l.mainAction() == "Cancel"; }));
    l.rig.click("mainAction");
    // Only the start of the label is compared, because the model's size follows it in brackets.
    ASSERT_TRUE(l.waitFor([&] { return l.mainAction().startsWith("Download"); }));
    EXPECT_FALSE(l.fixture.modelManager().installedVoiceModelIDs().contains(tiny));
    EXPECT_FALSE(l.shown("failedDownloadModal")); // a cancel is no failure
}

TEST(ModelLibraryView, ADroppedConnectionIsReportedOnceByName)
{
    Library l;
    l.peer.on("/models/ggml-tiny.bin", Response::dropMidBody(ggmlBytes(400000)));
    l.open();
    l.openDetail(Model::whisperTiny().id);
    l.rig.click("mainAction");
    ASSERT_TRUE(l.waitFor([&] { return l.shown("failedDownloadModal"); }, 10000));
    EXPECT_EQ(
        l.item("failedDownloadModal")->property("message").toString().toStdString(),
        ("An error occurred while downloading " + Model::whisperTiny().name + ". Please try again.").toStdString());
    // With the failure cleared after it is shown, the same one cannot bring the modal up a second
    // time.
    EXPECT_FALSE(l.fixture.modelManager().lastVoiceModelDownloadFailure()); // reported, then cleared
    l.rig.saveBoth("modelsmodes", "modelLibraryView", "failedDownload");
    l.rig.click("failedDownloadOk");
    EXPECT_FALSE(l.shown("failedDownloadModal"));
    EXPECT_FALSE(l.fixture.modelManager().installedVoiceModelIDs().contains(Model::whisperTiny().id));
}

TEST(ModelLibraryView, UseInAllModesAsksBeforeChangingEveryMode)
{
    Library l;
    l.open();
    l.openDetail(Model::n3Voice().id);
    EXPECT_EQ(l.mainAction(), ""); // a cloud voice model has nothing to download
    l.rig.click("useInAllModesButton");
    EXPECT_TRUE(l.shown("allModesQuestion"));
    l.rig.saveBoth("modelsmodes", "modelDetailSheet", "useInAllModes");
    l.rig.click("allModesBackButton");
    EXPECT_NE(l.stored(l.voice.key)->voiceModelID, QString()); // unchanged
    // The voice mode gets a different model first, so that finding n3Voice there afterwards can
    // only come from the confirmation.
    Mode other = l.voice;
    other.voiceModelID = Model::deepgramNova3().id;
    l.modes().updateMode(other, 0);
    l.rig.click("useInAllModesButton");
    l.rig.click("allModesConfirmButton");
    EXPECT_EQ(l.stored(l.voice.key)->voiceModelID, Model::n3Voice().id);
    EXPECT_EQ(l.stored(l.message.key)->voiceModelID, Model::n3Voice().id);
    // Confirming closes the sheet as well, which shows as an empty detail id.
    EXPECT_EQ(l.root->property("detailModelId").toString(), "");
}

TEST(ModelLibraryView, TheSheetShowsWhatTheDeviceAndTheCatalogueAllow)
{
    Library l;
    l.open();
    // Large on-device models need 6 GiB of memory; the rig pretends the device has less.
    Model big = Model::localVoiceModels().first();
    for (const Model &m : Model::localVoiceModels()) {
        if (m.engine == EngineType::ggml && m.sizeMB() > big.sizeMB())
            big = m;
    }
    // 1536 MB is 1.5 GB at 1024 MB each. Should the catalogue no longer hold a model that large,
    // the test stops here and does not go on to a sheet that would be supported.
    ASSERT_GE(big.sizeMB(), 1536);
    l.openDetail(big.id);
    EXPECT_EQ(l.mainAction(), "Device unsupported");
    EXPECT_FALSE(l.item("mainAction")->isEnabled());
    EXPECT_TRUE(l.shown("detailWarning"));
    l.rig.saveBoth("modelsmodes", "modelDetailSheet", "unsupported");
    // Closing the sheet first makes the next one open from the closed state, as it would for a
    // user.
    l.openDetail(QString());
    l.openDetail(Model::n3Language().id);
    EXPECT_TRUE(l.shown("speedRow"));
    EXPECT_EQ(l.text("detailName"), Model::n3Language().name);
    // The search starts at typeRow, so that a rowValue in another row of the sheet cannot be taken
    // by mistake.
    EXPECT_EQ(l.item("typeRow")->findChild<QQuickItem *>("rowValue")->property("text").toString(),
              "Language Model, Cloud");
}

TEST(ModelLibraryView, EditOnACustomModelsSheetOpensTheEditorOnThatModel)
{
    Library l;
    ModelConfiguration configuration;
    configuration.id = QStringLiteral("HOUSE-1");
    configuration.name = QStringLiteral("House model");
    configuration.providerID = QStringLiteral("custom");
    configuration.providerName = QStringLiteral("House");
    configuration.modelID = QStringLiteral("house-1");
    configuration.hostScheme = QStringLiteral("http");
    configuration.hostURL = QStringLiteral("127.0.0.1");
    configuration.hostPort = 9;
    configuration.completionPath = QStringLiteral("/v1/chat/completions");
    // Added straight through the manager, the model skips the editor and its key test, so no
    // server has to answer. This comes before open(), so the row is there from the start.
    ASSERT_TRUE(l.fixture.modelManager().addCustomModel(configuration));
    l.open();
    ASSERT_TRUE(l.row(configuration.id));
    // Without a selection mode a click on a row opens its sheet. In a picker, a tap on an
    // installed model would pick it.
    l.rig.click(l.row(configuration.id));
    ASSERT_EQ(l.root->property("detailModelId").toString(), configuration.id);
    ASSERT_EQ(l.mainAction(), "Edit");
    l.rig.click("mainAction");
    // The path must not be empty, because last() on an empty list is invalid. The payload is
    // asserted before use for the same reason.
    ASSERT_FALSE(l.routes().path().isEmpty());
    const Route &top = l.routes().path().last();
    EXPECT_EQ(top.kind, Route::Case::modeLanguageModelCustom);
    ASSERT_TRUE(top.modelPayload.has_value());
    EXPECT_EQ(top.modelPayload->id, configuration.id);
}
