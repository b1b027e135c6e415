// The configuration screen over the real defaults stores and recording store: the defaults a
// fresh installation shows, what each control writes, the organization's retention lock and
// erasing the history.
#include "support/history/RecordingFixtures.h"
#include "support/state/StateFixture.h"
#include "tests/support/screens/ScreenRig.h"

#include "history/HistoryManager.h"
#include "history/RecordingRepository.h"
#include "models/ModelManager.h"
#include "ui/settings/SettingsConfig.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

using namespace sonavra;
using sonavra::test::ScreenRig;
using sonavra::test::StateFixture;

namespace {

// Exercises SettingsConfigView by building the stores first and then loading the QML item on top
// of them. Tests act on a control by invoking its selected or toggled signal under the row's
// object name, let the rig settle, and then read the control's properties, the two QSettings
// stores or the recording repository of the same fixture. A policy or a stored retention period
// has to exist before the load, which is why both are constructor arguments. The last test skips
// the screen and calls the registration of defaults directly.
struct Config
{
    // Declared before the rig, so it is constructed first and destroyed last: the stores outlive
    // the items loaded on them.
    StateFixture fixture;
    ScreenRig rig;
    // Tests assert that this is non-null before they use the row helpers, which dereference what
    // find returns without a check.
    QQuickItem *root = nullptr;

    explicit Config(std::optional<OrganizationVaultData> policy = std::nullopt, QVariant keepRecordings = {})
    {
        fixture.setOrganizationPolicy(std::move(policy));
        // A default-constructed QVariant is invalid, so leaving the argument out keeps the key
        // absent, while passing 0 would still store a value.
        if (keepRecordings.isValid())
            fixture.defaults().setValue("recordingPreservationPeriod", keepRecordings);
        rig.addImport("Sonavra.Settings");
        root = rig.load("SettingsConfigView { anchors.fill: parent }");
    }
    QString pickerLabel(const char *row)
    {
        QQuickItem *item = rig.find(row);
        // The retention picker is itself the named item; other rows hold theirs as a child called
        // rowPicker. The name test lets one helper serve both.
        QQuickItem *picker = item->objectName() == "keepRecordingsPicker" ? item
                                                                          : item->findChild<QQuickItem *>("rowPicker");
        return picker->property("selectionLabel").toString();
    }
    bool toggle(const char *row) { return rig.find(row)->property("isOn").toBool(); }
    void choose(const char *row, const QVariant &value)
    {
        // Emits the signal by name instead of opening the picker. The result of invokeMethod is
        // ignored, so a mistyped signal name only shows up as a failed expectation later.
        QMetaObject::invokeMethod(rig.find(row), "selected", Q_ARG(QVariant, value));
        rig.settle();
    }
    void flip(const char *row, bool on)
    {
        QMetaObject::invokeMethod(rig.find(row), "toggled", Q_ARG(bool, on));
        rig.settle();
    }
};

OrganizationVaultData policy(double retention, const QString &name)
{
    OrganizationVaultData data;
    // An empty name leaves the organization unset but keeps the retention, which gives a lock with
    // no name to show for it.
    if (!name.isEmpty())
        data.organization = Organization{QStringLiteral("org-1"), name, QStringLiteral("acme"), std::nullopt};
    else
        data.organization = std::nullopt;
    data.recordingRetentionDuration = retention;
    return data;
}

} // namespace

TEST(SettingsConfigView, AFreshInstallationShowsTheDefaults)
{
    Config c;
    ASSERT_TRUE(c.root);
    EXPECT_EQ(c.pickerLabel("appearanceRow"), "System");
    EXPECT_EQ(c.pickerLabel("hapticsRow"), "System");
    EXPECT_TRUE(c.toggle("soundEffectsRow"));
    EXPECT_TRUE(c.toggle("builtInMicrophoneRow"));
    // The label for the 60 seconds that the defaults test below expects under
    // recordingTimeoutInterval.
    EXPECT_EQ(c.pickerLabel("sessionTimeoutRow"), "1 minute");
    EXPECT_EQ(c.pickerLabel("mediaPlaybackRow"), "Pause");
    EXPECT_EQ(c.pickerLabel("keepRecordingsPicker"), "Forever");
    EXPECT_FALSE(ScreenRig::isShown(c.rig.find("retentionInfo")));
    // The expected visibility is computed from the model list, so adding or removing experimental
    // models does not break this test.
    bool anyExperimental = false;
    for (const Model &model : c.fixture.modelManager().allModels())
        anyExperimental = anyExperimental || model.experimental;
    EXPECT_EQ(ScreenRig::isShown(c.rig.find("experimentalGroup")), anyExperimental);
    c.rig.saveBoth("settings", "settingsConfigView", "fresh");
}

TEST(SettingsConfigView, EachControlWritesItsOwnKeyInItsOwnStore)
{
    Config c;
    ASSERT_TRUE(c.root);
    // Values are in seconds, with -1 standing for the choice labelled "Never" further down; 604800
    // is 7 × 86400, one week.
    c.choose("sessionTimeoutRow", -1);
    c.choose("keepRecordingsPicker", 604800);
    c.choose("mediaPlaybackRow", QStringLiteral("Keep Playing"));
    c.choose("hapticsRow", QStringLiteral("Off"));
    c.flip("soundEffectsRow", false);
    c.flip("builtInMicrophoneRow", false);
    // Each case names the store as well as the key, because the settings are split: retention and
    // haptics go to defaults(), the other four to sharedDefaults(). A key written to the wrong
    // store fails here.
    const struct
    {
        QSettings *store;
        const char *key;
        QVariant value;
    } cases[] = {
        {&c.fixture.sharedDefaults(), "recordingTimeoutInterval", -1},
        {&c.fixture.defaults(), "recordingPreservationPeriod", 604800},
        {&c.fixture.sharedDefaults(), "mediaPlaybackBehavior", QStringLiteral("Keep Playing")},
        {&c.fixture.defaults(), "systemHapticsPreference", QStringLiteral("Off")},
        {&c.fixture.sharedDefaults(), "recordingSoundEffectsEnabled", false},
        {&c.fixture.sharedDefaults(), "preferBuiltInMicrophone", false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.key);
        // sync also picks up changes made through another QSettings object on the same storage.
        k.store->sync();
        // Comparing as text makes false and "false", or -1 and "-1", equal, so the check does not
        // depend on the type the store gives back.
        EXPECT_EQ(k.store->value(k.key).toString(), k.value.toString());
    }
    EXPECT_EQ(c.pickerLabel("sessionTimeoutRow"), "Never");
    EXPECT_FALSE(c.toggle("soundEffectsRow"));
    c.choose("keepRecordingsPicker", 0);
    c.fixture.defaults().sync();
    EXPECT_EQ(c.fixture.defaults().value("recordingPreservationPeriod").toInt(), 0);
    c.rig.saveBoth("settings", "settingsConfigView", "changed");
}

TEST(SettingsConfigView, AnOrganizationsRetentionLocksThePickerWithoutTouchingTheChoice)
{
    // A retention above zero locks the picker and replaces the label shown: 604800 gives "1 week"
    // and 86400 gives "1 day". With 0 the organization sets nothing, so the user's own 1209600
    // seconds (14 × 86400) shows as "2 weeks". Without an organization the title falls back to
    // "Managed by Organization".
    const struct
    {
        double retention;
        const char *name;
        bool locked;
        const char *shown;
        const char *title;
    } cases[] = {
        {604800, "Acme", true, "1 week", "Managed by Acme"},
        {1000, "Acme", true, "", "Managed by Acme"}, // no option matches: nothing selected
        {86400, "", true, "1 day", "Managed by Organization"},
        {0, "Acme", false, "2 weeks", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.retention);
        // A new fixture and screen for each case, since the policy has to be set before the view
        // loads.
        Config again(policy(k.retention, QString::fromUtf8(k.name)), 1209600); // the user's choice: 2 weeks
        ASSERT_TRUE(again.root);
        EXPECT_EQ(again.pickerLabel("keepRecordingsPicker"), QString::fromUtf8(k.shown));
        EXPECT_EQ(again.rig.find("keepRecordingsPicker")->isEnabled(), !k.locked);
        EXPECT_EQ(ScreenRig::isShown(again.rig.find("retentionInfo")), k.locked);
        // The unlocked case ends here: its info button is hidden, so there is no alert to open.
        if (!k.locked)
            continue;
        again.rig.click("retentionInfo");
        again.rig.settle();
        ASSERT_NE(again.rig.find("retentionAlert"), nullptr);
        EXPECT_EQ(again.rig.find("retentionAlert")->property("title").toString(), QString::fromUtf8(k.title));
        // Only the first case saves an image, so the later ones do not write under the same name.
        if (k.retention == 604800)
            again.rig.saveBoth("settings", "settingsConfigView", "retentionLocked");
        again.rig.click("retentionOk");
        again.rig.settle();
        // Emitting the signal directly gets past the disabled state that would stop a real click,
        // so this checks that the handler itself refuses to write while the lock holds.
        QMetaObject::invokeMethod(again.rig.find("keepRecordingsPicker"), "selected", Q_ARG(QVariant, 0));
        again.rig.settle();
        // Still the two weeks stored before the load, neither the 0 just sent nor the
        // organization's period.
        EXPECT_EQ(again.fixture.defaults().value("recordingPreservationPeriod").toInt(), 1209600);
    }
}

TEST(SettingsConfigView, ClearingTheHistoryAsksAndLeavesAnEmptyFolder)
{
    Config c;
    ASSERT_TRUE(c.root);
    // The repository belongs to the same fixture as the screen, so what the screen deletes is
    // visible through this reference.
    const RecordingRepository &repository = c.fixture.historyManager().repository();
    repository.save(test::makeRecording(1, QDateTime::currentDateTimeUtc()));
    repository.save(test::makeRecording(2, QDateTime::currentDateTimeUtc()));
    // Confirms that both recordings were stored; without it the empty result at the end would
    // prove nothing.
    ASSERT_EQ(repository.fetchRecent(10).size(), 2);

    c.rig.click("clearHistoryButton");
    c.rig.settle();
    ASSERT_NE(c.rig.find("deleteAllAlert"), nullptr);
    c.rig.saveBoth("settings", "settingsConfigView", "confirmDeleteAll");
    // Cancelling comes first, while there is still something to lose: both recordings must survive
    // it before the second round confirms.
    c.rig.click("cancelDeleteAll");
    c.rig.settle();
    EXPECT_EQ(repository.fetchRecent(10).size(), 2);
    EXPECT_EQ(c.root->property("modalItem").toString(), "");

    c.rig.click("clearHistoryButton");
    c.rig.settle();
    c.rig.click("confirmDeleteAll");
    c.rig.settle();
    EXPECT_TRUE(repository.fetchRecent(10).isEmpty());
    // The folder itself must remain and only its contents go. NoDotAndDotDot is needed because "."
    // and ".." would otherwise count as entries.
    const QDir folder(c.fixture.recordingsPath());
    EXPECT_TRUE(folder.exists());
    EXPECT_TRUE(folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(SettingsConfigView, DefaultsAreRegisteredOnceWithoutOverwritingChoices)
{
    StateFixture fixture;
    // Set to the opposite of the default and before the registration, so an overwrite would turn
    // it back to true.
    fixture.sharedDefaults().setValue("preferBuiltInMicrophone", false);
    registerConfigurationDefaults(fixture.defaults(), fixture.sharedDefaults());
    // Absent keys now hold the value the screen shows for them, so every reader sees it too.
    EXPECT_EQ(fixture.sharedDefaults().value("recordingSoundEffectsEnabled"), QVariant(true));
    EXPECT_EQ(fixture.sharedDefaults().value("recordingTimeoutInterval").toDouble(), 60.0);
    EXPECT_EQ(fixture.sharedDefaults().value("mediaPlaybackBehavior").toString(), "Pause");
    EXPECT_EQ(fixture.defaults().value("colorSchemePreference").toString(), "System");
    // The key belongs to the shared store alone; finding it here would mean that the registration
    // mixed up its two arguments.
    EXPECT_FALSE(fixture.defaults().contains("recordingSoundEffectsEnabled"));
    // A stored choice stays.
    EXPECT_EQ(fixture.sharedDefaults().value("preferBuiltInMicrophone"), QVariant(false));
}
