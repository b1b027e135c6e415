// The custom model editor while the keyring that holds the model's key does not answer (a
// private Secret Service whose daemon the test pauses): the key field stays empty with a note
// saying why, Save cannot put an empty key in its place, a new key's save says the keyring did
// not answer, and once it answers again the editor shows the stored key, without a restart.
#include "ModesScreen.h"

#include "foundation/Vault.h"
#include "language-models/VaultSecretItemStore.h"
#include "models/ModelManager.h"
#include "support/Await.h"
#include "support/HttpPeer.h"
#include "support/models/PeerModel.h"
#include "support/PrivateKeyring.h"
#include "ui/modelsmodes/CustomModelEditor.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

struct PausedKeyringEditor
{
    PrivateKeyring keyring; // first: before anything asks the keyring
    HttpPeer peer;
    ModesScreen screen;
    Mode note;
    QObject *editor = nullptr;

    static constexpr const char *storedKey = "sk-stored-0123456789";

    PausedKeyringEditor()
    {
        peer.on("/v1/chat/completions",
                HttpPeer::Response::text(200,
                                         "data: {\"choices\":[{\"delta\":{\"content\":\"OK\"}}]}\n\ndata: [DONE]\n\n",
                                         "text/event-stream"));
        note = screen.make(ModeType::note);
        screen.storeModes({note});
    }
    // The model as its editor saved it earlier, its key in the keyring.
    bool saveModel()
    {
        ModelConfiguration model = test::peerLanguageModel(peer.url("/v1/chat/completions"), QStringLiteral("Acme"),
                                                           QStringLiteral("acme-1"));
        model.APIKey = QString::fromLatin1(storedKey);
        const bool saved = standardCustomLanguageModelService().save(model);
        Vault::dropCache(); // from now on the key is the keyring's to give
        return saved;
    }
    void open()
    {
        screen.root = screen.rig.load("ModelCustomConfigurationView { editor.debounceMs: 0 }",
                                      {{"mode", QVariant::fromValue(ModeValue(note))}, {"modelId", "PEER-MODEL"}});
        screen.rig.settle();
        editor = screen.root->property("editor").value<QObject *>();
    }
    QString text(const char *item) const { return screen.item(item)->property("text").toString(); }
    bool waitFor(const std::function<bool()> &done, int ms = 120000)
    {
        return QTest::qWaitFor(
            [&] {
                screen.rig.settle();
                return done();
            },
            ms);
    }
};

const QString notRead = QStringLiteral("The keyring did not answer, so the stored API key could not be read. "
                                       "It stays as it is unless you enter a new one.");

TEST(CustomModelKeyringPaused, TheEditorSaysTheKeyWasNotReadAndShowsItOnceTheKeyringAnswers)
{
    PausedKeyringEditor e;
    ASSERT_TRUE(e.keyring.ok());
    ASSERT_TRUE(e.saveModel());
    ASSERT_TRUE(e.keyring.pause());
    await(e.screen.fixture.modelManager().loadModels());
    e.open();

    EXPECT_EQ(e.text("apiKeyField"), "");
    EXPECT_EQ(e.text("apiKeyNote"), "Asking the keyring for the API key...");
    EXPECT_TRUE(e.screen.shown("apiKeyNote"));
    ASSERT_TRUE(e.waitFor([&] { return e.text("apiKeyNote") == notRead; })) << e.text("apiKeyNote").toStdString();
    EXPECT_TRUE(e.screen.shown("apiKeyNote"));
    EXPECT_EQ(e.text("apiKeyField"), "");
    // With no key in the field there is nothing a save could put in the stored one's place.
    EXPECT_FALSE(e.screen.item("saveButton")->isEnabled());
    e.screen.rig.click("saveButton");
    e.screen.rig.settle();
    EXPECT_TRUE(e.peer.requests().isEmpty());
    e.screen.rig.saveBoth("modelsmodes", "customModel", "keyNotRead");

    // A new key typed and saved while the keyring is still silent: tested with the provider,
    // then not kept, and the editor says the keyring did not answer rather than that none exists.
    e.screen.rig.click("apiKeyField");
    e.screen.rig.type(QStringLiteral("sk-new"));
    ASSERT_TRUE(e.waitFor([&] { return e.text("apiKeyField") == "sk-new"; }, 30000));
    EXPECT_FALSE(e.screen.shown("apiKeyNote")) << "a typed key is what a save keeps";
    e.screen.rig.click("saveButton");
    ASSERT_TRUE(e.waitFor([&] {
        return !e.editor->property("apiKeyTestingInProgress").toBool()
               && e.editor->property("apiKeyErrorIsDisplayed").toBool();
    }));
    EXPECT_EQ(e.text("keyErrorText"),
              "The model could not be saved: the desktop's keyring did not answer. Try again in a moment.");
    EXPECT_FALSE(e.peer.requests().isEmpty()) << "the key was tested first";

    // The keyring answers again: the editor opened anew reads the stored key, which the silent
    // save left as it was.
    ASSERT_TRUE(e.keyring.resume());
    e.open();
    ASSERT_TRUE(e.waitFor([&] { return e.text("apiKeyField") == QLatin1String(PausedKeyringEditor::storedKey); }))
        << e.text("apiKeyField").toStdString() << " / " << e.text("apiKeyNote").toStdString();
    EXPECT_FALSE(e.screen.shown("apiKeyNote"));
    EXPECT_EQ(e.screen.fixture.modelManager().customModels().first().APIKey,
              QString::fromLatin1(PausedKeyringEditor::storedKey));
}

} // namespace
