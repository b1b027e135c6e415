/*
 * Checks how language model configurations are split between JSON files in a folder and a store of
 * secrets. The fixture builds a new service for each call, so whatever one call leaves for the
 * next must be in the files or in that store. Listing the models leaves a key in its file alone; a
 * separate pass, readKeysNow, collects the keys and moves such a key to the store. Flags make the
 * store or the organization callback fail, and the tests then check that keys and files are kept.
 */
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include "language-models/CustomLanguageModelService.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sonavra;

namespace {

// A missing item gives nullopt while a failed read throws. The service has to keep the two apart:
// one means there is no key, the other that a key may exist but could not be read.
class MemorySecrets : public SecretItemStore
{
public:
    std::optional<QString> read(const QString &key) override
    {
        if (failReads)
            throw std::runtime_error("keychain locked");
        return items.contains(key) ? std::optional<QString>(items.value(key)) : std::nullopt;
    }
    void store(const QString &key, const QString &value) override
    {
        if (failWrites)
            throw std::runtime_error("keychain locked");
        items.insert(key, value);
    }
    void remove(const QString &key) override { items.remove(key); }

    QMap<QString, QString> items;
    bool failReads = false;
    bool failWrites = false;
};

class CustomModelsTest : public ::testing::Test
{
protected:
    test::IsolatedDirs dirs;
    QString folder = dirs.path() + "/models";
    MemorySecrets secrets;
    std::optional<QByteArray> organization; // stored JSON
    bool organizationFails = false;

    void SetUp() override { QDir().mkpath(folder); }

    // The callback captures the fixture and looks at its fields when it is called, so a test
    // changes what the organization has stored just by setting organization or organizationFails.
    CustomLanguageModelService service()
    {
        return CustomLanguageModelService({folder, &secrets, [this]() -> std::optional<QJsonValue> {
                                               if (organizationFails)
                                                   throw std::runtime_error("keychain locked");
                                               if (!organization)
                                                   return std::nullopt;
                                               const QJsonDocument doc = QJsonDocument::fromJson(*organization);
                                               return doc.isObject() ? QJsonValue(doc.object())
                                                                     : QJsonValue(doc.array());
                                           }});
    }
    void write(const QString &name, const QByteArray &json)
    {
        // WriteOnly truncates, so writing a name again replaces its content, and the file is
        // closed when f goes out of scope.
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    QJsonObject read(const QString &name)
    {
        QFile f(folder + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        // Content that is not a JSON object gives an empty one here, whose fields read as "". A
        // check for an empty APIKey alone would therefore pass on a broken file, which is why the
        // save test looks at the id too.
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Hidden files are listed as well, so a temporary file left behind by a save would show up.
    QStringList files() { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    static ModelConfiguration config(const QString &id)
    {
        ModelConfiguration c;
        c.id = id;
        c.name = "My " + id;
        c.providerID = "openai";
        c.modelID = "gpt-5-mini";
        c.APIKey = "sk-" + id;
        return c;
    }
};

} // namespace

TEST_F(CustomModelsTest, SaveKeepsTheKeyOutOfTheFile)
{
    service().save(config("A1"));
    EXPECT_EQ(files(), QStringList{"A1.json"});
    const QJsonObject stored = read("A1.json");
    EXPECT_EQ(stored.value("APIKey").toString(), "");
    EXPECT_EQ(stored.value("id").toString(), "A1");
    EXPECT_EQ(secrets.items.value(CustomLanguageModelService::keyItemName("A1")), "sk-A1");

    const QList<Model> models = service().loadModelsNow();
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0].id, "A1");
    EXPECT_EQ(service().readKeysNow().keys.value("A1"), "sk-A1");
    // The configuration sets no path; this one follows from its provider, openai.
    EXPECT_EQ(models[0].completionPath, QString("/v1/chat/completions"));
    EXPECT_FALSE(models[0].belongsToOrganization);

    service().deleteModelConfiguration("A1");
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(secrets.items.isEmpty());
    service().deleteModelConfiguration("A1"); // already gone: ignored
}

TEST_F(CustomModelsTest, FileWithoutIdGetsAStableOne)
{
    write("legacy-7.json",
          R"({"name":"Old","providerID":"anthropic","modelID":"claude","APIKey":"","type":"language"})");
    // The file's base name becomes the id and is written into the file, so the second load gives
    // the same id, and a save or deletion under it reaches this file.
    const QList<Model> first = service().loadModelsNow();
    const QList<Model> second = service().loadModelsNow();
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].id, "legacy-7");
    EXPECT_EQ(second[0].id, first[0].id);
    EXPECT_EQ(first[0].completionPath, QString("/v1/messages"));
    EXPECT_EQ(read("legacy-7.json").value("id").toString(), "legacy-7");
    // Saving it again replaces the same file instead of adding a second one.
    ModelConfiguration edited = config("legacy-7");
    service().save(edited);
    EXPECT_EQ(files(), QStringList{"legacy-7.json"});
    service().deleteModelConfiguration(first[0].id);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(CustomModelsTest, ClearTextKeyMovesToTheKeychainWhenTheKeysAreRead)
{
    write("B2.json",
          R"({"id":"B2","name":"B","providerID":"openai","modelID":"m","APIKey":"sk-clear","type":"language"})");
    const QList<Model> models = service().loadModelsNow();
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0].APIKey, QString("sk-clear"));
    EXPECT_EQ(read("B2.json").value("APIKey").toString(), "sk-clear") << "moved only by the pass over the keys";
    // This pass moves the key. It has to be in the store before the file's copy is blanked,
    // because a store that refuses it must leave the file as it was, which the next test checks.
    EXPECT_EQ(service().readKeysNow().keys.value("B2"), "sk-clear");
    EXPECT_EQ(secrets.items.value(CustomLanguageModelService::keyItemName("B2")), "sk-clear");
    EXPECT_EQ(read("B2.json").value("APIKey").toString(), "");
    EXPECT_FALSE(QFile(folder + "/B2.json").readAll().contains("sk-clear"));
}

TEST_F(CustomModelsTest, ClearTextKeyStaysWhenTheKeychainRefusesIt)
{
    secrets.failWrites = true;
    write("B3.json",
          R"({"id":"B3","name":"B","providerID":"openai","modelID":"m","APIKey":"sk-clear","type":"language"})");
    const QList<Model> models = service().loadModelsNow();
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0].APIKey, QString("sk-clear"));
    EXPECT_EQ(service().readKeysNow().keys.value("B3"), "sk-clear");
    EXPECT_EQ(read("B3.json").value("APIKey").toString(), "sk-clear") << "the only copy of the key is kept";

    // A failed keychain write on save writes no file.
    service().save(config("C4"));
    EXPECT_FALSE(QFile::exists(folder + "/C4.json"));
}

// A keyring that does not answer: the models are listed from their files all the same, and the
// keys it did not give are said to be unreadable, never read as empty; nothing is written over.
TEST_F(CustomModelsTest, KeysTheStoreCannotReadAreListedApartAndTheFilesStay)
{
    // K1 and K2 have their keys in the store and K3 has its key in the file, so a failing store
    // hits the first two and spares the third.
    service().save(config("K1"));
    service().save(config("K2"));
    write("K3.json",
          R"({"id":"K3","name":"Old","providerID":"openai","modelID":"m","APIKey":"sk-clear","type":"language"})");
    const QMap<QString, QByteArray> before = [&] {
        QMap<QString, QByteArray> bytes;
        for (const QString &name : files()) {
            QFile f(folder + "/" + name);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            bytes.insert(name, f.readAll());
        }
        return bytes;
    }();
    // Reads fail from here on while writes would still work, so a file rewritten by mistake would
    // show in the byte comparison below.
    secrets.failReads = true;

    const QList<Model> models = service().loadModelsNow();
    QStringList ids;
    for (const Model &m : models)
        ids << m.id;
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"K1", "K2", "K3"}));

    // Leaving K1 and K2 out of keys is not enough: they must be named in unreadable, or a caller
    // could take them for models without a key.
    const LanguageModelSources::CustomModelKeys keys = service().readKeysNow();
    EXPECT_FALSE(keys.keys.contains("K1"));
    EXPECT_FALSE(keys.keys.contains("K2"));
    EXPECT_TRUE(keys.unreadable.contains("K1") && keys.unreadable.contains("K2"));
    EXPECT_EQ(keys.keys.value("K3"), "sk-clear") << "the file's own key is the one known";
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile f(folder + "/" + it.key());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
    }
}

TEST_F(CustomModelsTest, OnlyLanguageConfigurationsInJsonFilesWithSafeIds)
{
    // %1 takes the id. replace works on a copy, so the template can be used for several files.
    const QByteArray language =
        R"({"id":"%1","name":"n","providerID":"x-own","modelID":"m","APIKey":"","type":"language","completionPath":"/api/messages"})";
    write("ok.json", QByteArray(language).replace("%1", "ok"));
    write("voice.json", R"({"id":"voice","name":"n","providerID":"openai","modelID":"m","APIKey":"","type":"voice"})");
    write("upper.JSON", QByteArray(language).replace("%1", "upper"));
    write("backup.json.bak", QByteArray(language).replace("%1", "backup"));
    write("broken.json", "{not json");
    write(
        "badformat.json",
        R"({"id":"badformat","name":"n","providerID":"openai","modelID":"m","APIKey":"","type":"language","format":"cohere"})");
    write("escape.json", QByteArray(language).replace("%1", "../escape"));
    write("notes.txt", "hello");
    // Just ok.json passes. The others fall out for their type, an extension in capitals, a .bak
    // ending, broken syntax, an unknown format, an id that leads out of the folder, or a name that
    // does not end in .json.
    const QList<Model> models = service().loadModelsNow();
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0].id, "ok");
    // x-own is not a known provider, so the model gets the custom one. The file names no format
    // either, yet the model comes out with anthropic's and keeps the path it was given.
    EXPECT_EQ(models[0].provider, providers::custom());
    EXPECT_EQ(models[0].format, *IntelligenceProvider::lookup("anthropic"));
    EXPECT_EQ(models[0].completionPath, QString("/api/messages"));

    // Taken literally, this id would put the file at dirs.path()/outside.json, one level above the
    // models folder.
    service().save(config("../outside"));
    EXPECT_FALSE(QFile::exists(dirs.path() + "/outside.json"));
    service().deleteModelConfiguration("../escape"); // refused, not resolved outside the folder
}

// A configuration file that does not read (emptied by a full disk, cut short, edited by hand)
// is skipped and left as it is, with its key: put right, the model is back.
TEST_F(CustomModelsTest, AnUnreadableFileIsSkippedAndLeftAsItIs)
{
    service().save(config("good"));
    ASSERT_TRUE(service().save(config("mine")));
    QFile saved(folder + "/mine.json");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray whole = saved.readAll();
    saved.close();
    // Empty, blank, cut short, not an object, and valid JSON with a number as the name. The last
    // case relies on save writing compact JSON: with a space after the colon, replace would find
    // nothing, the model would load and the size check would fail.
    const QByteArray cases[] = {"", "  \n", whole.left(40), "[]",
                                QByteArray(whole).replace("\"name\":\"My mine\"", "\"name\":7")};
    for (const QByteArray &damaged : cases) {
        SCOPED_TRACE(damaged.toStdString());
        write("mine.json", damaged);
        const QList<Model> models = service().loadModelsNow();
        ASSERT_EQ(models.size(), 1);
        EXPECT_EQ(models[0].id, "good");
        const LanguageModelSources::CustomModelKeys keys = service().readKeysNow();
        EXPECT_FALSE(keys.keys.contains("mine"));
        QFile after(folder + "/mine.json");
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // The damaged bytes and the stored key must both outlast the listing and the pass over the
        // keys, since restoring the file below brings the model back with its key.
        EXPECT_EQ(after.readAll(), damaged);
        EXPECT_EQ(secrets.items.value(CustomLanguageModelService::keyItemName("mine")), "sk-mine");
    }
    write("mine.json", whole);
    EXPECT_EQ(service().loadModelsNow().size(), 2);
    EXPECT_EQ(service().readKeysNow().keys.value("mine"), "sk-mine");
}

TEST_F(CustomModelsTest, MissingFolderGivesNoModels)
{
    // SetUp made this folder; without it the list is empty and no error comes out.
    QDir(folder).removeRecursively();
    EXPECT_TRUE(service().loadModelsNow().isEmpty());
}

TEST_F(CustomModelsTest, OrganizationModels)
{
    // Nothing stored, or an object without models as below, means an empty list and not an error.
    EXPECT_TRUE(service().organizationModelsNow().isEmpty());
    organization = R"({"enableCloudModels":false})";
    EXPECT_TRUE(service().organizationModelsNow().isEmpty());
    organization = R"({"models":[
        {"id":"org-1","name":"Team GPT","providerID":"openai","modelID":"gpt-5","APIKey":"sk-org","type":"language"},
        {"id":"org-2","name":"Team voice","providerID":"deepgram","modelID":"nova","APIKey":"","type":"voice"},
        {"name":"Team Claude","providerID":"anthropic","modelID":"claude","APIKey":"sk-org2","type":"language"}]})";
    // The voice entry is left out, and the third is listed although it has no id. Unlike a model
    // saved by the user, an organization model gets its key from the entry itself.
    const QList<Model> models = service().organizationModelsNow();
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(models[0].id, "org-1");
    EXPECT_EQ(models[0].APIKey, QString("sk-org"));
    EXPECT_TRUE(models[0].belongsToOrganization);
    EXPECT_EQ(models[1].name, "Team Claude");
    EXPECT_TRUE(models[1].belongsToOrganization);
    // models has to be an array; a single object is not taken as a list of one. A callback that
    // throws gives an empty list too.
    organization = R"({"models":{"id":"x"}})";
    EXPECT_TRUE(service().organizationModelsNow().isEmpty());
    organizationFails = true;
    EXPECT_TRUE(service().organizationModelsNow().isEmpty());
}

TEST_F(CustomModelsTest, AsynchronousLoadsGiveTheSameLists)
{
    service().save(config("D5"));
    organization =
        R"({"models":[{"id":"org-1","name":"T","providerID":"openai","modelID":"m","APIKey":"k","type":"language"}]})";
    // service() returns a temporary that lives until the end of the full expression. Waiting
    // inside that expression keeps it alive until the load is done; keeping the task and waiting
    // in a later statement would not.
    const QList<Model> mine = QCoro::waitFor(service().loadModels());
    const QList<Model> theirs = QCoro::waitFor(service().organizationModels());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].id, "D5");
    ASSERT_EQ(theirs.size(), 1);
    EXPECT_TRUE(theirs[0].belongsToOrganization);
}
