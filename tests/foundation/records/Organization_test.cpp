/*
 * Checks the JSON form of the organization policy: its defaults, what is written back, the
 * retention limit derived from it, and the errors for bad input. An empty object gives a default
 * policy, while one wrong value fails the whole record instead of being replaced by a default.
 * Errors carry a path that grows with nesting, through objects and array positions, and a caller
 * can add its own check for the model entries.
 */
#include "foundation/records/Organization.h"

#include "support/RecordFixtures.h"
#include "foundation/records/Json.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

TEST(OrganizationVaultData, EmptyObjectMeansNoPolicy)
{
    const auto d = OrganizationVaultData::fromJson(readRecordFixture("organization/empty.json"));
    // Ties the defaults of reading to those of the type itself; the checks below then fix the
    // actual values, two switches being on and one off.
    EXPECT_EQ(d, OrganizationVaultData());
    EXPECT_FALSE(d.organization);
    EXPECT_TRUE(d.cloudModelsEnabled);
    EXPECT_FALSE(d.syncStatsEnabled);
    EXPECT_TRUE(d.speakerSeparationEnabled);
    EXPECT_EQ(d.recordingRetentionDuration, 0);
    EXPECT_FALSE(d.models);
}

TEST(OrganizationVaultData, WritesTheFourSwitchesAlwaysAndOptionalsOnlyWhenPresent)
{
    const auto d = OrganizationVaultData::fromJson(readRecordFixture("organization/cloud-off.json"));
    EXPECT_FALSE(d.cloudModelsEnabled);
    // The four plain fields are written even at their defaults, including a duration of 0, while
    // the absent organization and models leave no key behind. The keys appear sorted because
    // QJsonObject keeps them that way.
    EXPECT_EQ(
        json::serialize(d.toJson(), json::FileFormat::compact),
        R"({"enableCloudModels":false,"enableSpeakerSeparation":true,"enableSyncStats":false,"recordingRetentionDuration":0})");
}

TEST(OrganizationVaultData, FullDocumentRoundTripsWithoutUnknownKeys)
{
    QJsonObject stored = readRecordFixture("organization/full.json").toObject();
    const auto d = OrganizationVaultData::fromJson(stored);
    EXPECT_EQ(d.organization->slug, "acme");
    EXPECT_EQ(d.organization->logo, "https://acme.example/logo.png");
    EXPECT_EQ(d.retentionLimit(), 86400.0);
    ASSERT_EQ(d.models->size(), 1);
    EXPECT_EQ(d.models->at(0).toObject().value("id").toString(), "acme-gpt");
    // The fixture holds a key that the record does not know. It is ignored on reading and lost on
    // writing, so it has to go before the comparison.
    stored.remove("policyVersion");
    EXPECT_EQ(d.toJson(), stored);
}

TEST(OrganizationVaultData, NullLogoIsAbsentAndNotWritten)
{
    const auto d = OrganizationVaultData::fromJson(readRecordFixture("organization/logo-null.json"));
    EXPECT_FALSE(d.organization->logo);
    // Null and absent become the same on reading, so a null logo is written as no key at all.
    EXPECT_FALSE(d.toJson().value("organization").toObject().contains("logo"));
}

TEST(OrganizationVaultData, NonPositiveRetentionSetsNoLimit)
{
    OrganizationVaultData d;
    // Zero and negative durations both mean no limit, so callers get an empty value and never a
    // limit that has already passed.
    d.recordingRetentionDuration = -5;
    EXPECT_FALSE(d.retentionLimit());
    d.recordingRetentionDuration = 0;
    EXPECT_FALSE(d.retentionLimit());
}

TEST(OrganizationVaultData, WrongTypesFailTheWholeRecord)
{
    struct Case
    {
        const char *file;
        const char *path;
    };
    // Paths join nested keys with a dot and number array entries from zero, so "models[1]" is the
    // second model. The missing slug is reported below its parent, as "organization.slug".
    for (const Case &c : {Case{"organization/sync-string.json", "enableSyncStats"},
                          Case{"organization/retention-string.json", "recordingRetentionDuration"},
                          Case{"organization/missing-slug.json", "organization.slug"},
                          Case{"organization/model-not-object.json", "models[1]"}}) {
        try {
            OrganizationVaultData::fromJson(readRecordFixture(c.file));
            ADD_FAILURE() << c.file;
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), c.path) << c.file;
        }
    }
}

TEST(OrganizationVaultData, ModelCheckCanRejectAConfiguration)
{
    // The check sees a single model object and reports a path relative to it. fromJson puts the
    // position in front, so "name" thrown for the first model arrives as "models[0].name".
    const auto check = [](const QJsonObject &model) {
        if (!model.value("name").isString())
            throw DecodingError(DecodingErrorKind::missingKey, "name", "required key is missing");
    };
    // The same check passes for the full fixture, so the failure below comes from the missing name
    // and not from using a check.
    EXPECT_NO_THROW(OrganizationVaultData::fromJson(readRecordFixture("organization/full.json"), check));
    try {
        OrganizationVaultData::fromJson(QJsonObject{{"models", QJsonArray{QJsonObject{{"id", "x"}}}}}, check);
        ADD_FAILURE();
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.path(), "models[0].name");
    }
}
