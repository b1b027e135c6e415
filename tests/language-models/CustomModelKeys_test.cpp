// Custom configurations with their keys in the real Vault: a private Secret Service keyring.
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include "foundation/Disk.h"
#include "foundation/Vault.h"
#include "language-models/VaultSecretItemStore.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CustomModelsInTheVault, KeysLiveInTheKeyringNotTheFiles)
{
    test::IsolatedDirs dirs;
    const CustomLanguageModelService service = standardCustomLanguageModelService();
    const QString folder = Disk::modelsFolder();
    ASSERT_TRUE(folder.startsWith(dirs.path())) << folder.toStdString();

    ModelConfiguration config;
    config.id = freshId();
    config.name = "Keyring model";
    config.providerID = "anthropic";
    config.modelID = "claude-sonnet-4-5";
    config.APIKey = "sk-ant-keyring-test-0123456789";
    service.save(config);

    EXPECT_EQ(Vault::getString(CustomLanguageModelService::keyItemName(config.id)), config.APIKey);
    EXPECT_FALSE(fileBytes(folder + "/" + config.id + ".json").contains("sk-ant"));

    Vault::dropCache(); // read back from the keyring itself
    QList<Model> models = QCoro::waitFor(service.loadModels());
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0].completionPath, QString("/v1/messages"));
    const LanguageModelSources::CustomModelKeys keys = QCoro::waitFor(service.readKeys());
    EXPECT_EQ(keys.keys.value(config.id), config.APIKey);
    EXPECT_TRUE(keys.unreadable.isEmpty());

    // A file from before keys moved to the keychain.
    const QString legacy = freshId();
    QFile f(folder + "/" + legacy + ".json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(QJsonObject{{"id", legacy},
                                      {"name", "Old"},
                                      {"providerID", "openai"},
                                      {"modelID", "gpt-5"},
                                      {"APIKey", "sk-legacy-clear-text-0123456789"},
                                      {"type", "language"}})
                .toJson());
    f.close();
    models = QCoro::waitFor(service.loadModels());
    EXPECT_EQ(models.size(), 2);
    QCoro::waitFor(service.readKeys());
    EXPECT_FALSE(fileBytes(folder + "/" + legacy + ".json").contains("sk-legacy"));
    Vault::dropCache();
    EXPECT_EQ(Vault::getString(CustomLanguageModelService::keyItemName(legacy)),
              QString("sk-legacy-clear-text-0123456789"));

    service.deleteModelConfiguration(config.id);
    service.deleteModelConfiguration(legacy);
    Vault::dropCache();
    EXPECT_FALSE(Vault::getString(CustomLanguageModelService::keyItemName(config.id)).has_value());
    EXPECT_FALSE(Vault::getString(CustomLanguageModelService::keyItemName(legacy)).has_value());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(CustomModelsInTheVault, OrganizationModelsFromTheStoredPolicy)
{
    test::IsolatedDirs dirs;
    const CustomLanguageModelService service = standardCustomLanguageModelService();
    Vault::remove(VaultKey::organization);
    EXPECT_TRUE(QCoro::waitFor(service.organizationModels()).isEmpty());

    Vault::set(VaultKey::organization, QJsonObject{{"enableCloudModels", false},
                                                   {"models", QJsonArray{QJsonObject{{"id", "org-gpt"},
                                                                                     {"name", "Team GPT"},
                                                                                     {"providerID", "openai"},
                                                                                     {"modelID", "gpt-5"},
                                                                                     {"APIKey", "sk-org"},
                                                                                     {"type", "language"}}}}});
    Vault::dropCache();
    const QList<Model> models = QCoro::waitFor(service.organizationModels());
    Vault::remove(VaultKey::organization);
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0].id, "org-gpt");
    EXPECT_TRUE(models[0].belongsToOrganization);
    EXPECT_EQ(models[0].APIKey, QString("sk-org"));
}
