/*
 * Checks which feedback each kind of haptic plays and how the user's preference gates it. Haptics
 * is a process-wide singleton that records what it played, so each test clears that record and
 * puts the preference source back. The first two tests inject the preference through a small
 * helper, while the last drops the source so that the stored setting decides.
 */
#include "ui/components/Haptics.h"

#include "foundation/UserDefaults.h"
#include "foundation/records/Appearance.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Points the singleton at its own preference field for one test. The source captures this object,
// so the destructor must remove it before the field goes away, and the object must stay where it
// was built. Changing the field during a test is enough to change the gate, since the source is
// asked again on each play.
struct Recorder
{
    Haptics &haptics = *Haptics::instance();
    HapticPreference preference = HapticPreference::system;
    Recorder()
    {
        haptics.clear();
        haptics.setPreferenceSource([this] { return preference; });
    }
    ~Recorder()
    {
        haptics.setPreferenceSource({});
        haptics.clear();
    }
};

} // namespace

TEST(Haptics, EachKindPlaysItsPlatformFeedback)
{
    Recorder r;
    const std::pair<Haptics::Haptic, const char *> cases[] = {
        {Haptics::Tap, "impact.light"},
        {Haptics::Action, "impact.medium"},
        {Haptics::Select, "selection"},
        {Haptics::Confirm, "notification.success"},
        {Haptics::Destructive, "notification.warning"},
    };
    for (const auto &[kind, feedback] : cases) {
        r.haptics.clear();
        EXPECT_TRUE(r.haptics.play(kind));
        EXPECT_EQ(r.haptics.played(), QStringList{QString::fromLatin1(feedback)});
    }
}

TEST(Haptics, NothingPlaysWhileThePreferenceIsOff)
{
    Recorder r;
    r.preference = HapticPreference::off;
    // A refused play returns false and leaves no record. The rigid impact has its own function but
    // obeys the same gate.
    EXPECT_FALSE(r.haptics.play(Haptics::Tap));
    EXPECT_FALSE(r.haptics.playRigidImpact());
    EXPECT_TRUE(r.haptics.played().isEmpty());
    r.preference = HapticPreference::system; // takes effect on the next play
    EXPECT_TRUE(r.haptics.play(Haptics::Tap));
}

TEST(Haptics, TheStoredPreferenceGatesPlayingAndAnUnknownValueCountsAsSystem)
{
    test::IsolatedDirs dirs;
    Haptics &haptics = *Haptics::instance();
    // An empty source makes Haptics read the stored setting instead.
    haptics.setPreferenceSource({});
    QSettings &defaults = UserDefaults::standard();
    // The match is exact and case-sensitive: "Off" silences, while "off", an unknown word or a
    // number counts as system. The invalid QVariant stands for no stored value, which is why the
    // loop removes the key for it.
    const std::pair<QVariant, bool> cases[] = {
        {QVariant(), true},
        {QStringLiteral("System"), true},
        {QStringLiteral("Off"), false},
        {QStringLiteral("off"), true},
        {QStringLiteral("Loud"), true},
        {42, true},
    };
    for (const auto &[stored, plays] : cases) {
        if (stored.isValid())
            defaults.setValue(hapticPreferenceDefaultsKey, stored);
        else
            defaults.remove(hapticPreferenceDefaultsKey);
        haptics.clear();
        EXPECT_EQ(haptics.play(Haptics::Select), plays) << stored.toString().toStdString();
    }
    // The last case leaves 42 under the key, so it is removed before another test can read it.
    defaults.remove(hapticPreferenceDefaultsKey);
    haptics.clear();
}
