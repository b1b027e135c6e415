// The custom model editor on a desktop whose keyring has no default collection (the
// keyring_without_collection fixture): the key test passes, but nothing can keep the key, so the
// editor says so, stays open, and lists no model that would be gone at the next start.
#include "ModesScreen.h"

#include "support/HttpPeer.h"
#include "ui/modelsmodes/CustomModelEditor.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

TEST(CustomModelWithoutKeyring, ASaveThatCannotKeepTheKeySaysSoAndListsNothing)
{
    HttpPeer peer;
    peer.on("/v1/chat/completions",
            HttpPeer::Response::text(200, "data: {\"choices\":[{\"delta\":{\"content\":\"OK\"}}]}\n\ndata: [DONE]\n\n",
                                     "text/event-stream"));
    ModesScreen screen;
    const Mode note = screen.make(ModeType::note);
    screen.storeModes({note});
    screen.root = screen.rig.load("ModelCustomConfigurationView { editor.debounceMs: 0 }",
                                  {{"mode", QVariant::fromValue(ModeValue(note))}, {"modelId", QString()}});
    screen.rig.settle();
    QObject *editor = screen.root->property("editor").value<QObject *>();
    const auto set = [&](const char *name, const QVariant &value) {
        editor->setProperty(name, value);
        screen.rig.settle();
    };
    set("providerId", "custom");
    set("providerName", "Acme");
    set("apiURL", peer.url("/v1/chat/completions").toString());
    set("modelID", "acme-1");
    set("apiKey", "sk-test");

    screen.rig.click("saveButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            screen.rig.settle();
            return !editor->property("apiKeyTestingInProgress").toBool();
        },
        30000));
    EXPECT_FALSE(peer.requests().isEmpty()) << "the key was tested first";
    EXPECT_TRUE(screen.fixture.modelManager().customModels().isEmpty());
    EXPECT_EQ(screen.item("keyErrorText")->property("text").toString(),
              "The model could not be saved: its API key needs the desktop's keyring, and none could keep it.");
    EXPECT_TRUE(screen.shown("keyErrorText"));
    EXPECT_TRUE(screen.stored(note.key)->languageModelID != "acme-1");
}
