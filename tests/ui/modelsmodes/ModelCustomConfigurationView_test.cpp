// The custom language-model editor against local peers that speak the providers' protocols:
// the model list after the key, the key test before saving (only an answer counts as
// accepted), plain http refused for public hosts, the key kept out of the mode, and a save
// dropped when the editor goes away.
#include "ModesScreen.h"

#include "models/ModelManager.h"
#include "support/HttpPeer.h"
#include "ui/modelsmodes/CustomModelEditor.h"
#include "ui/state/StateAccess.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using Response = HttpPeer::Response;

namespace {

// One complete event stream: a delta carrying text, then the [DONE] marker, each closed by the
// blank line that ends a server-sent event. The tests that need an accepted key serve it.
const QByteArray sse = "data: {\"choices\":[{\"delta\":{\"content\":\"OK\"}}]}\n\ndata: [DONE]\n\n";

struct Editor : ModesScreen
{
    HttpPeer peer;
    Mode note = make(ModeType::note);

    // The endpoints are set through a static call and so outlive this object. They must point at
    // the peer before open() loads the view, and the destructor clears them so that a later test
    // does not aim at a peer that is gone.
    Editor()
    {
        StateAccess::setProviderEndpoints(peer.url("/"), peer.url("/"));
        storeModes({note});
    }
    ~Editor() { StateAccess::setProviderEndpoints({}, {}); }
    void open(const QString &modelId = {})
    {
        // A debounce of zero leaves no typing delay to wait out after a key is set. An empty
        // modelId opens the editor on a new model, a stored id on that model.
        root = rig.load("ModelCustomConfigurationView { editor.debounceMs: 0 }",
                        {{"mode", QVariant::fromValue(ModeValue(note))}, {"modelId", modelId}});
        rig.settle();
    }
    QObject *editor() { return root->property("editor").value<QObject *>(); }
    void set(const char *name, const QVariant &value)
    {
        // The name must match a property of the editor exactly: for an unknown one, setProperty
        // only adds a dynamic property to the object, and the form stays as it was.
        editor()->setProperty(name, value);
        rig.settle();
    }
    bool waitFor(const std::function<bool()> &done)
    {
        // Settling before each check lets queued work reach the editor first. The 30 seconds are
        // only an upper limit, since the wait ends as soon as done() is true.
        return QTest::qWaitFor(
            [&] {
                rig.settle();
                return done();
            },
            30000);
    }
    // Fills in what a custom provider needs before Save is enabled: company, URL and model as well
    // as the key.
    void fillCustom(const QString &url)
    {
        set("providerId", "custom");
        set("providerName", "Acme");
        set("apiURL", url);
        set("modelID", "acme-1");
        set("apiKey", "sk-test");
    }
    // Without an id this gives the first custom model, with an id the one that matches, and
    // nullopt if there is none. The caller gets its own copy.
    std::optional<Model> custom(const QString &id = {})
    {
        for (const Model &m : fixture.modelManager().customModels()) {
            if (id.isEmpty() || m.id == id)
                return m;
        }
        return std::nullopt;
    }
};

} // namespace

TEST(ModelCustomConfigurationView, ANewModelStartsOnOpenAIWithNothingToSave)
{
    Editor e;
    e.open();
    EXPECT_EQ(e.editor()->property("providerId").toString(), "openai");
    EXPECT_EQ(e.item("customHeader")->property("title").toString(), "Custom LLM");
    EXPECT_FALSE(e.item("saveButton")->isEnabled());
    EXPECT_FALSE(e.item("modelPicker")->isEnabled());
    EXPECT_FALSE(e.shown("editorMenuButton"));
    EXPECT_FALSE(e.shown("companyRow"));
    e.rig.saveBoth("modelsmodes", "modelCustomConfigurationView", "new");
    e.set("providerId", "custom");
    EXPECT_TRUE(e.shown("companyRow"));
    EXPECT_TRUE(e.shown("apiURLRow"));
    e.set("apiKey", "sk-test");
    EXPECT_FALSE(e.item("saveButton")->isEnabled()); // company, URL and model still missing
}

TEST(ModelCustomConfigurationView, AKeyListsTheProvidersModelsAndPicksTheFirst)
{
    Editor e;
    // gpt-4.1 is first in the reply and also has the higher created value, so either order puts it
    // on top.
    e.peer.on("/v1/models",
              Response::json(200, R"({"data":[{"id":"gpt-4.1","created":2},{"id":"gpt-4o","created":1}]})"));
    e.open();
    e.set("apiKey", "sk-live");
    // The list arrives asynchronously. The assertion stops the test on a timeout, so last() below
    // is not called on an empty request list.
    ASSERT_TRUE(e.waitFor([&] { return e.editor()->property("hasFetchedModelIDs").toBool(); }));
    EXPECT_EQ(e.peer.requests().last().header("authorization"), "Bearer sk-live");
    EXPECT_EQ(e.editor()->property("modelID").toString(), "gpt-4.1");
    EXPECT_FALSE(e.editor()->property("name").toString().isEmpty());
    EXPECT_TRUE(e.item("modelPicker")->isEnabled());
    e.rig.saveBoth("modelsmodes", "modelCustomConfigurationView", "listed");

    // A listed model needs no second request: saving stores it and points the mode at it.
    const int before = e.peer.requests().size();
    e.rig.click("saveButton");
    ASSERT_TRUE(e.waitFor([&] { return e.custom().has_value(); }));
    EXPECT_EQ(e.peer.requests().size(), before);
    EXPECT_EQ(e.stored(e.note.key)->languageModelID, e.custom()->id);
    EXPECT_EQ(e.stored(e.note.key)->languageModelProviderID, "openai");
    EXPECT_TRUE(e.stored(e.note.key)->languageModelAPIKey.isEmpty()); // the key stays with the model
    EXPECT_EQ(e.custom()->APIKey.value_or(QString()), "sk-live");
}

TEST(ModelCustomConfigurationView, OnlyAnAnswerAcceptsTheKey)
{
    const struct
    {
        Response response;
        bool accepted;
        const char *error;
    } cases[] = {
        {Response::text(200, sse, "text/event-stream"), true, ""},
        {Response::json(401, R"({"error":{"message":"bad key"}})"), false, "Provider rejected your API request"},
        {Response::json(429, R"({"error":{"message":"slow down"}})"), false,
         "The provider is busy or failing; try again."},
        {Response::text(503, "down"), false, "The provider is busy or failing; try again."},
    };
    for (const auto &c : cases) {
        // Each row needs a fresh editor, peer and store: the first row saves a model, while the
        // later ones expect to find none.
        Editor e;
        e.peer.on("/v1/chat/completions", c.response);
        e.open();
        e.fillCustom(e.peer.url("/v1/chat/completions").toString());
        ASSERT_TRUE(e.item("saveButton")->isEnabled());
        e.rig.click("saveButton");
        // The wait is on the progress flag and not on errorText, because an accepted key leaves no
        // text to wait for.
        ASSERT_TRUE(e.waitFor([&] { return !e.editor()->property("apiKeyTestingInProgress").toBool(); }));
        // An accepted model is saved off the window's thread, so it lands a moment after the answer.
        if (c.accepted)
            EXPECT_TRUE(e.waitFor([&] { return e.custom().has_value(); }));
        else
            EXPECT_FALSE(e.custom().has_value()) << c.error;
        EXPECT_EQ(e.editor()->property("errorText").toString(), c.error);
        EXPECT_EQ(e.peer.requests().last().header("authorization"), "Bearer sk-test");
        if (!c.accepted) {
            EXPECT_TRUE(e.shown("keyErrorText"));
            EXPECT_EQ(e.stored(e.note.key)->languageModelID, e.note.languageModelID);
            // Only the 401 text starts with "Provider", so the name "rejected" is used by one row
            // and not written again by the 429 and 503 rows.
            if (QByteArray(c.error).startsWith("Provider"))
                e.rig.saveBoth("modelsmodes", "modelCustomConfigurationView", "rejected");
        }
    }
}

TEST(ModelCustomConfigurationView, PlainHttpIsRefusedForAPublicHost)
{
    Editor e;
    e.open();
    e.fillCustom("http://models.example.com/v1/chat/completions");
    // The checks follow the click without a wait, so the refusal must be there once the click is
    // handled, before any answer from a network.
    e.rig.click("saveButton");
    EXPECT_EQ(e.editor()->property("errorText").toString(),
              "Plain http is only allowed for this computer and the local network; use https.");
    EXPECT_TRUE(e.peer.requests().isEmpty());
    EXPECT_FALSE(e.custom());
}

TEST(ModelCustomConfigurationView, ASaveStillTestingWhenTheEditorGoesIsDropped)
{
    Editor e;
    e.peer.on("/v1/chat/completions", Response::trickle("HTTP", 1, 100)); // never a complete answer in time
    e.open();
    e.fillCustom(e.peer.url("/v1/chat/completions").toString());
    e.rig.click("saveButton");
    // The request must have reached the peer before the view goes, otherwise the save might not
    // have begun its key test and the case would prove nothing.
    ASSERT_TRUE(e.peer.waitForRequests(1));
    // Loading another item replaces the editor's view, and assigning root keeps the helpers from
    // using the old one.
    e.root = e.rig.load("Item { }");
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.peer.openConnections() == 0; }, 30000)); // the answer is over
    e.rig.settle();
    EXPECT_FALSE(e.custom());
    EXPECT_EQ(e.stored(e.note.key)->languageModelID, e.note.languageModelID);
}

TEST(ModelCustomConfigurationView, AStoredModelCanBeDuplicatedOrDeleted)
{
    Editor e;
    e.peer.on("/v1/chat/completions", Response::text(200, sse, "text/event-stream"));
    e.open();
    e.fillCustom(e.peer.url("/v1/chat/completions").toString());
    e.rig.click("saveButton");
    ASSERT_TRUE(e.waitFor([&] { return e.custom().has_value(); }));
    const QString id = e.custom()->id;
    // Made a favourite here so that the end of the test can show that removal clears the favourite
    // as well.
    e.settings().addFavoriteModelID(id);

    e.open(id);
    EXPECT_EQ(e.editor()->property("existingID").toString(), id);
    EXPECT_EQ(e.editor()->property("providerName").toString(), "Acme");
    EXPECT_TRUE(e.shown("editorMenuButton"));
    e.rig.saveBoth("modelsmodes", "modelCustomConfigurationView", "edit");
    QMetaObject::invokeMethod(e.editor(), "duplicate");
    e.rig.settle();
    // The copy is listed once its save, made on a worker, has kept it.
    ASSERT_TRUE(e.waitFor([&] { return e.fixture.modelManager().customModels().size() == 2; }));
    EXPECT_EQ(e.fixture.modelManager().customModels().last().name, e.custom(id)->name + " 2");

    // Opened again on the original id, so that remove acts on that model and not on the copy.
    e.open(id);
    QMetaObject::invokeMethod(e.editor(), "remove");
    e.rig.settle();
    // The lookup needs the id: custom() without one would return whichever model is listed first,
    // such as the copy.
    EXPECT_FALSE(e.custom(id));
    EXPECT_FALSE(e.settings().favoriteModelIDs().contains(id));
}
