/*
 * Checks how a Model turns its fields into a display name, a provider to show, a completion
 * endpoint and places on disk, and that the built-in catalogue keeps to the same rules. Tests
 * start either from customModel(), which has no host yet, or from an entry found with catalogue(),
 * and they copy an entry before changing it. Trouble shows up in two ways: building an endpoint
 * throws URLError, while a location that cannot be given comes back empty. The CatalogueTest cases
 * pin the counts, the unique ids and the field patterns that the lookups lean on.
 */
#include "models/Model.h"
#include "models/ModelPaths.h"
#include "models/URLError.h"
#include "support/TempDir.h"

#include <QSet>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Gives a minimal user-defined language model. Its host is left unset on purpose: completionURL()
// throws badURL for it until a test sets hostURL or switches to a provider that brings its own
// host.
Model customModel()
{
    Model m;
    m.id = QStringLiteral("my-model");
    m.name = QStringLiteral("Mine");
    m.type = ModelType::language;
    m.engine = EngineType::cloud;
    m.provider = providers::custom();
    m.format = providers::custom();
    return m;
}

// Searches the language list, then the voice list, and returns a reference to the first match
// inside the list itself, so a test that wants to change fields has to take a copy. An unknown id
// throws, which fails the test at the lookup instead of at a later comparison.
const Model &catalogue(const QString &id)
{
    for (const QList<Model> *list : {&Model::languageModels(), &Model::voiceModels()})
        for (const Model &m : *list)
            if (m.id == id)
                return m;
    throw std::runtime_error("no such catalogue entry");
}

TEST(ModelTest, SizeInMegabytes)
{
    // The parser wants exactly a number and a unit, split by whitespace. MB counts as is, GB is
    // multiplied by 1024 (1.5 becomes 1536) and kB divided by it (512 becomes 0.5); upper or lower
    // case and extra spaces do not matter. Anything else gives 0 and no error: a decimal comma, a
    // missing space, TB, or a third part as in "1 2 MB".
    const QList<QPair<QString, double>> cases{
        {"494 MB", 494}, {"1.5 GB", 1536}, {"0 kB", 0}, {"512 kB", 0.5},    {"898 mb", 898}, {"1,5 GB", 0},
        {"494MB", 0},    {"1 TB", 0},      {"", 0},     {"  75   MB ", 75}, {"1 2 MB", 0},   {"x MB", 0},
    };
    for (const auto &[size, expected] : cases) {
        Model m;
        m.size = size;
        EXPECT_DOUBLE_EQ(m.sizeMB(), expected) << size.toStdString();
    }
    // Real entries go through the same arithmetic: 3 × 1024 = 3072 and 1.6 × 1024 = 1638.4.
    EXPECT_DOUBLE_EQ(catalogue("large").sizeMB(), 3072);
    EXPECT_DOUBLE_EQ(catalogue("large-v3-turbo").sizeMB(), 1638.4);
}

TEST(ModelTest, DisplayNameSuffixes)
{
    // For catalogue entries the wording follows the model, not one fixed suffix: a distil variant
    // gains "(Lite)", an English-only one "(English)", while Parakeet v3 has its word without
    // brackets and "nv-1" has no suffix.
    const QList<QPair<QString, QString>> cases{
        {"large-distil", "Whisper Large (Lite)"},
        {"medium-distil", "Whisper Medium (Lite)"},
        {"tiny.en", "Whisper Tiny (English)"},
        {"tiny", "Whisper Tiny"},
        {"nvidia_parakeet-v2_476MB", "Parakeet (English)"},
        {"nvidia_parakeet-v3_494MB", "Parakeet Multilanguage"},
        {"sv-deepgram-nova-2-medical", "Nova Medical (English)"},
        {"nv-1", "N3-Voice"},
    };
    for (const auto &[id, expected] : cases)
        EXPECT_EQ(catalogue(id).displayName(), expected) << id.toStdString();

    Model custom = customModel();
    EXPECT_EQ(custom.displayName(), "Mine (Custom)");
    // The suffix is worked out from the provider at the time of the call, so changing the provider
    // is enough and the stored name stays "Mine".
    custom.provider = providers::ollama();
    EXPECT_EQ(custom.displayName(), "Mine (Ollama)");
    Model local = catalogue("tiny");
    local.provider = providers::custom();
    EXPECT_EQ(local.displayName(), "Whisper Tiny"); // on-device models never get " (Custom)"
}

TEST(ModelTest, DisplayProvider)
{
    EXPECT_EQ(catalogue("nv-1").displayProvider(), providers::n3Display());
    EXPECT_EQ(catalogue("nl-1").displayProvider(), providers::n3Display());
    EXPECT_EQ(catalogue("tiny").displayProvider().id, "openai");
    EXPECT_EQ(catalogue("sv-elevenlabs-scribe").displayProvider().id, "elevenlabs");

    Model keyed = catalogue("sv-gpt-5");
    keyed.APIKey = QStringLiteral("");
    EXPECT_EQ(keyed.displayProvider().id, "openai"); // an empty key is no key
    keyed.APIKey = QStringLiteral("sk-1");
    EXPECT_EQ(keyed.displayProvider().id, "openai"); // served by the maker: the key changes nothing
    // The same key now counts, because the provider is no longer the maker: a model reached
    // directly at OpenAI with the user's own key is shown as custom.
    keyed.provider = providers::builtIn("openai");
    EXPECT_EQ(keyed.displayProvider(), providers::custom());
}

TEST(ModelTest, CompletionURLs)
{
    const QString maker = providers::maker().host;
    EXPECT_EQ(catalogue("sv-claude-4p5-haiku").completionURL(), QUrl("https://" + maker + "/anthropic/v1/messages"));
    // "nl-1" has no completionPath, so this is the fallback path; the Claude entry above has a
    // path of its own on the same host.
    EXPECT_EQ(catalogue("nl-1").completionURL(), QUrl("https://" + maker + "/v1/chat/completions"));

    Model custom = customModel();
    // A bare host name is enough: the scheme defaults to https, and the separate port is put
    // between host and path.
    custom.hostURL = QStringLiteral("llm.example.org");
    custom.hostPort = 8080;
    EXPECT_EQ(custom.completionURL(), QUrl("https://llm.example.org:8080/v1/chat/completions"));
    custom.queryParams = QMap<QString, QString>{{"api-version", "2024-06-01"}, {"deployment", "a b"}};
    // The values are read back through QUrlQuery, so the test depends neither on the order of the
    // parameters nor on how the space in "a b" is encoded.
    const QUrl withQuery = custom.completionURL();
    EXPECT_EQ(QUrlQuery(withQuery).queryItemValue("api-version"), "2024-06-01");
    EXPECT_EQ(QUrlQuery(withQuery).queryItemValue("deployment"), "a b");

    Model ollama = customModel();
    // No hostURL is set here, yet no error follows: this provider falls back to the local machine,
    // where plain http is allowed.
    ollama.provider = providers::ollama();
    EXPECT_EQ(ollama.completionURL().scheme(), "http");
    EXPECT_EQ(ollama.completionURL().host(), "127.0.0.1");
    Model groqDirect = customModel();
    groqDirect.provider = providers::builtIn("groq");
    EXPECT_EQ(groqDirect.completionURL().toString(), "https://" + groqDirect.provider.host + "/v1/chat/completions");
    Model gemini = customModel();
    gemini.provider = providers::gemini();
    EXPECT_EQ(gemini.completionURL().host(), maker); // reached through the maker's API
}

TEST(ModelTest, CompletionURLFailures)
{
    // Turns the thrown error into a value that can be compared. ADD_FAILURE is used because FAIL()
    // returns void and cannot stand in a lambda with a result; the code returned after it is one
    // that no case here expects, so the comparison fails as well.
    auto codeOf = [](const Model &m) {
        try {
            m.completionURL();
        } catch (const URLError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "no failure";
        return URLError::Code::cancelled;
    };
    Model badHost = customModel();
    badHost.hostURL = QStringLiteral("bad host/with space");
    EXPECT_EQ(codeOf(badHost), URLError::Code::badURL);
    Model noHost = customModel(); // Custom provider without a host of its own
    EXPECT_EQ(codeOf(noHost), URLError::Code::badURL);

    // A user's key never travels in clear to another machine.
    Model plain = customModel();
    // CompletionURLs accepts this very host over https, so it is the combination of http and an
    // outside host that is refused.
    plain.hostScheme = QStringLiteral("http");
    plain.hostURL = QStringLiteral("llm.example.org");
    EXPECT_EQ(codeOf(plain), URLError::Code::plainHttpOutsideLocalNetwork);
    // Servers people run themselves: this machine and the local network.
    for (const QString local :
         {"localhost", "127.0.0.1", "::1", "10.0.0.7", "192.168.1.20", "fd12::5", "ollama", "studio.local"}) {
        // The list covers loopback, private IPv4 ranges, a unique local IPv6 address, a name
        // without dots and a .local name. The IPv6 addresses are given without brackets, and a URL
        // must still come out.
        plain.hostURL = local;
        EXPECT_EQ(plain.completionURL().scheme(), "http") << local.toStdString();
    }
}

TEST(ModelTest, FileNamesAndLocations)
{
    // Created ahead of the two folder lookups and kept to the end of the test, so that all paths
    // compared here are resolved under the same isolated folders.
    sonavra::test::IsolatedDirs dirs;
    const QString models = modelpaths::modelsFolder();
    const QString root = modelpaths::rootDataFolder();
    // The engine decides the layout. An sdk model lies under its repo folder, as in
    // sdk-parakeet/<id>; a cohere model directly under the models folder, with a second folder for
    // compiled files; a ggml model is a single file in the root data folder.
    EXPECT_EQ(catalogue("nvidia_parakeet-v3_494MB").localURL(),
              models + "/sdkinc/sdk-parakeet/nvidia_parakeet-v3_494MB");
    EXPECT_EQ(catalogue("cohere-transcribe-coreml").localURL(), models + "/cohere-transcribe-coreml");
    EXPECT_EQ(catalogue("cohere-transcribe-coreml").localFolderURL(),
              modelpaths::compiledModelsFolder() + "/cohere-transcribe-coreml");
    EXPECT_EQ(catalogue("tiny").localURL(), root + "/ggml-tiny.bin");
    EXPECT_EQ(catalogue("nv-1").localURL(), root + "/ggml-nv-1.bin");
    EXPECT_FALSE(catalogue("tiny").localFolderURL());
    EXPECT_FALSE(catalogue("nvidia_parakeet-v3_494MB").localFolderURL());

    Model sdk = catalogue("nvidia_parakeet-v3_494MB");
    // When the id equals the repo name, the folder is not repeated: the result ends in
    // "/sdk-parakeet", not "/sdk-parakeet/sdk-parakeet". Without a repo there is nothing to build
    // the path from, and the result is empty.
    sdk.id = *sdk.sdkRepo;
    EXPECT_EQ(sdk.localURL(), models + "/sdkinc/sdk-parakeet");
    sdk.sdkRepo.reset();
    EXPECT_FALSE(sdk.localURL());

    Model language = customModel();
    // For this model the type picks the extension, so changing the type alone turns .gguf into
    // .onnx. An sdk model keeps its bare id, and a ggml one gets the "ggml-" prefix and ".bin",
    // with the dot in "medium.en" left alone.
    EXPECT_EQ(language.fileName(), "my-model.gguf");
    language.type = ModelType::vad;
    EXPECT_EQ(language.fileName(), "my-model.onnx");
    EXPECT_EQ(catalogue("nvidia_parakeet-v3_494MB").fileName(), "nvidia_parakeet-v3_494MB");
    EXPECT_EQ(catalogue("medium.en").fileName(), "ggml-medium.en.bin");
}

TEST(ModelTest, IdsThatAreNoSafePathComponentHaveNoLocation)
{
    // Five ids times three engines: the id becomes part of a path in all of these layouts, so the
    // check must hold for each of them. A leading dot is refused, although a dot further on, as in
    // "tiny.en", is fine.
    for (const QString id : {"../../evil", "a/b", "..", ".hidden", ""}) {
        for (EngineType engine : {EngineType::ggml, EngineType::cohere, EngineType::sdk}) {
            Model m = catalogue("tiny");
            m.engine = engine;
            m.id = id;
            // Without a repo the sdk engine has no location anyway, and the check on the id would
            // pass for the wrong reason.
            m.sdkRepo = QStringLiteral("repo");
            EXPECT_FALSE(m.localURL()) << id.toStdString();
            EXPECT_FALSE(m.localFolderURL()) << id.toStdString();
        }
    }
    Model repo = catalogue("nvidia_parakeet-v3_494MB");
    // The repo name is a path component too and is held to the same rule, even when the id is
    // good.
    repo.sdkRepo = QStringLiteral("../outside");
    EXPECT_FALSE(repo.localURL());
}

TEST(ModelTest, EqualityAndHashCoverEveryField)
{
    const Model a = catalogue("sv-gpt-5");
    Model b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.APIKey = QStringLiteral("k");
    // Unequal models are not required to have different hashes, since collisions are legal; hashes
    // are compared just where the models are equal.
    EXPECT_NE(a, b);
    b = a;
    b.speed += 1;
    EXPECT_NE(a, b);
    b = a;
    b.queryParams = QMap<QString, QString>{{"x", "1"}, {"y", "2"}};
    Model c = a;
    // QMap orders by key, so inserting "y" before "x" must change neither equality nor hash.
    QMap<QString, QString> reversed;
    reversed.insert("y", "2");
    reversed.insert("x", "1");
    c.queryParams = reversed;
    EXPECT_EQ(b, c);
    EXPECT_EQ(qHash(b), qHash(c));
    QSet<Model> set{a, b, c};
    // b and c fall together and leave two elements. If their hashes differed, the set could hold
    // both.
    EXPECT_EQ(set.size(), 2);
}

TEST(ModelTest, NormalizedHostURL)
{
    // A missing scheme becomes https. A path that is absent or "/" becomes the full default path;
    // one whose last segment is "v" plus digits gains "/chat/completions", as "/openai/v2" does.
    // Other paths stay as typed, so "v1beta" and a lone "v" are untouched. A double slash is not
    // treated like a single one: it shrinks to "/" and gets no default path.
    const QList<QPair<QString, QString>> cases{
        {"llm.example.org", "https://llm.example.org/v1/chat/completions"},
        {"https://h.org/v1", "https://h.org/v1/chat/completions"},
        {"https://h.org/v1/", "https://h.org/v1/chat/completions"},
        {"https://h.org/openai/v2", "https://h.org/openai/v2/chat/completions"},
        {"https://h.org/v1beta", "https://h.org/v1beta"},
        {"https://h.org/v", "https://h.org/v"},
        {"https://h.org/api", "https://h.org/api"},
        {"https://h.org/x/messages", "https://h.org/x/messages"},
        {"https://h.org/x/chat/completions", "https://h.org/x/chat/completions"},
        {"https://h.org/", "https://h.org/v1/chat/completions"},
        {"https://h.org//", "https://h.org/"},
        {"http://localhost:11434/v1", "http://localhost:11434/v1/chat/completions"},
        {"h.org/v١", "https://h.org/v١/chat/completions"}, // an Arabic-Indic digit is a number
    };
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(Model::normalizedHostURL(typed).toString(), expected) << typed.toStdString();
    // Scheme, port and query have to survive the rewriting of the path; the "b" without a value
    // must not upset the parsing.
    const QUrl port = Model::normalizedHostURL("http://10.0.0.2:8080/v1?a=1&b");
    EXPECT_EQ(port.scheme(), "http");
    EXPECT_EQ(port.port(), 8080);
    EXPECT_EQ(QUrlQuery(port).queryItemValue("a"), "1");
    // None of these has a usable host, so there is nothing to complete, and the call throws
    // instead of returning an empty URL.
    for (const QString bad : {"", "https://", "://x", "https:///path"})
        EXPECT_THROW(Model::normalizedHostURL(bad), URLError) << bad.toStdString();
}

TEST(CatalogueTest, ListsAndOrder)
{
    EXPECT_EQ(Model::languageModels().size(), 18);
    EXPECT_EQ(Model::localVoiceModels().size(), 16);
    EXPECT_EQ(Model::cloudVoiceModels().size(), 6);
    // Local and cloud voices add up: 16 + 6 = 22. This one is an ASSERT because first() and last()
    // must not be called on an empty list.
    ASSERT_EQ(Model::voiceModels().size(), 22);
    EXPECT_EQ(Model::voiceModels().first().id, "nvidia_parakeet-v3_494MB");
    EXPECT_EQ(Model::voiceModels().last().id, "sv-deepgram-nova-2-medical");
    QSet<QString> ids;
    for (const auto *list : {&Model::languageModels(), &Model::voiceModels()})
        for (const Model &m : *list)
            ids.insert(m.id);
    // 18 language and 22 voice entries give 40 different ids, so no id occurs twice. catalogue()
    // needs that, as it stops at the first match.
    EXPECT_EQ(ids.size(), 40);
    EXPECT_EQ(Model::whisperTiny().id, "tiny");
    EXPECT_EQ(Model::n3Voice().bundledLanguageModelIDs, QStringList{"nl-1"});
    EXPECT_EQ(Model::elevenLabsScribe().provider.id, "elevenlabs");
    EXPECT_EQ(Model::parakeetJapanese().sdkRepo, "sdk-parakeet-experimental");
}

TEST(CatalogueTest, EntriesFollowTheirTables)
{
    for (const Model &m : Model::languageModels()) {
        EXPECT_EQ(m.type, ModelType::language);
        EXPECT_EQ(m.engine, EngineType::cloud);
        EXPECT_EQ(m.size, "0 kB");
        // These entries carry no host of their own; the endpoint comes from the provider, which
        // the next check ties to the maker.
        EXPECT_FALSE(m.hostURL);
        EXPECT_EQ(m.provider, providers::maker());
        EXPECT_TRUE(m.description && !m.description->isEmpty());
    }
    for (const Model &m : Model::localVoiceModels()) {
        EXPECT_EQ(m.type, ModelType::voice);
        EXPECT_NE(m.engine, EngineType::cloud);
        // Fatal, because the next line dereferences the optional. For local voices this field
        // holds the download address, not an API host.
        ASSERT_TRUE(m.hostURL);
        EXPECT_TRUE(m.hostURL->startsWith("https://" + modelDownloadHost() + "/")) << m.hostURL->toStdString();
        // The repo is present exactly for sdk models: localURL() has no result for them without
        // it.
        EXPECT_EQ(m.sdkRepo.has_value(), m.engine == EngineType::sdk);
    }
    EXPECT_EQ(*catalogue("large-v3-turbo").hostURL, "https://" + modelDownloadHost() + "/ggml-large-v3-turbo.bin");
    // The archive name is not simply the id plus ".zip": the "nvidia_" prefix is dropped and an
    // "sdk/" folder put in front.
    EXPECT_EQ(*catalogue("nvidia_parakeet-v3_494MB").hostURL,
              "https://" + modelDownloadHost() + "/sdk/parakeet-v3_494MB.zip");
    EXPECT_TRUE(catalogue("large").deprecated);
    EXPECT_TRUE(catalogue("sv-vantor-cloud-v1-east").legacy);
    EXPECT_TRUE(catalogue("sv-vantor-cloud-v1-east")
                    .description->startsWith("Original cloud model, superseded by N3-Voice. Formerly \""));
    // The format can differ from the provider: the entry is served by the maker yet speaks the
    // groq format.
    EXPECT_EQ(catalogue("sv-groq-llama-3-8b").format.id, "groq");
    EXPECT_EQ(catalogue("sv-gpt-5-mini").maxTokens, 32768);
    EXPECT_FALSE(catalogue("nl-1").completionPath);
}

} // namespace
