/*
 * Checks how an onboarding manager walks through the pages of two flows, groups them into sections
 * and remembers its place. Each move stores the page number in the settings, and
 * restoreSavedPage() reads that number as a page of the manager's own flow. Completion is a
 * separate stored flag that both flows share. The settings are a JSON file in a temporary folder,
 * and each test makes its managers on top of it.
 */
#include "shell/stores/OnboardingManager.h"

#include "support/TempDir.h"

#include "foundation/UserDefaults.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::onboarding;

namespace {

class Onboarding : public ::testing::Test
{
protected:
    test::IsolatedDirs dirs;
    // Declared after dirs, which gives its path. The managers hold a pointer to it, so it must
    // outlive them.
    QSettings defaults{dirs.path() + "/defaults.json", UserDefaults::jsonFormat()};
};

// Both flows have six sections, of which five count for progress. The flows differ in the section
// at index 3, with 7 pages against 5, and that accounts for the totals of 16 and 14.
TEST_F(Onboarding, PagesAndSectionsOfBothFlows)
{
    OnboardingManager center(FlowKind::controlCenter, &defaults);
    OnboardingManager button(FlowKind::actionButton, &defaults);
    EXPECT_EQ(center.pages().size(), 16);
    EXPECT_EQ(button.pages().size(), 14);
    for (OnboardingManager *m : {&center, &button}) {
        EXPECT_EQ(m->sections().size(), 6);
        EXPECT_EQ(m->progressSections().size(), 5);
    }
    EXPECT_EQ(center.sections()[3].size(), 7);
    EXPECT_EQ(button.sections()[3].size(), 5);
}

TEST_F(Onboarding, SectionIndexProgressAndNextSection)
{
    OnboardingManager m(FlowKind::controlCenter, &defaults);
    // The first page belongs to no progress section, so there is no index yet.
    EXPECT_FALSE(m.currentSectionIndex());
    struct Case
    {
        ControlCenterPage page;
        std::optional<int> index;
        std::optional<double> progress;
    };
    using enum ControlCenterPage;
    // The index counts progress sections, so index 2 is sections()[3] with its 7 pages. Progress
    // runs from 0 on a section's first page to 1 on its last: shortcutEdit is two steps of six
    // along, 2/6 = 1/3. A page can also have an index and no progress, as selectUsecase does.
    for (const Case &c : {Case{selectUsecase, 0, std::nullopt}, Case{intro, 2, 0.0}, Case{shortcutEdit, 2, 1.0 / 3},
                          Case{shortcutSelectToggle, 2, 1.0}, Case{learnLiveActivity, 4, 1.0}}) {
        m.setFlow(OnboardingFlow::controlCenter(c.page));
        EXPECT_EQ(m.currentSectionIndex(), c.index) << int(c.page);
        if (c.progress)
            EXPECT_DOUBLE_EQ(m.currentSectionProgress().value_or(-1), *c.progress);
        else
            EXPECT_FALSE(m.currentSectionProgress());
    }
    // The loop left the manager in the last section, which has none after it.
    EXPECT_FALSE(m.nextSectionFirstPage());

    OnboardingManager b(FlowKind::actionButton, &defaults);
    b.setFlow(OnboardingFlow::actionButton(ActionButtonPage::shortcutAdd));
    EXPECT_EQ(b.nextSectionFirstPage(), OnboardingFlow::actionButton(ActionButtonPage::introKeyboard));
    b.skipToNextSection();
    EXPECT_EQ(b.flow(), OnboardingFlow::actionButton(ActionButtonPage::introKeyboard));
    // Skipping a section stores the page it lands on, just as a single step does.
    EXPECT_EQ(defaults.value(OnboardingManager::savedPageKey).toInt(), int(ActionButtonPage::introKeyboard));
}

TEST_F(Onboarding, MovingStoresThePageAndStopsAtTheEnds)
{
    OnboardingManager m(FlowKind::controlCenter, &defaults);
    // There is no page before the first, so nothing moves and nothing is stored.
    m.previousPage();
    EXPECT_FALSE(defaults.contains(OnboardingManager::savedPageKey));
    m.advancePage();
    EXPECT_EQ(m.flow(), OnboardingFlow::controlCenter(ControlCenterPage::selectUsecase));
    EXPECT_EQ(defaults.value(OnboardingManager::savedPageKey).toInt(), 1);

    m.setFlow(OnboardingFlow::controlCenter(ControlCenterPage::learnLiveActivity));
    // Cleared after the jump to the last page, so a stored page found below could only come from
    // advancePage(). The spy is made after the jump for the same reason.
    defaults.remove(OnboardingManager::savedPageKey);
    QSignalSpy changed(&m, &OnboardingManager::flowChanged);
    m.advancePage();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(defaults.contains(OnboardingManager::savedPageKey));
}

TEST_F(Onboarding, RestoringReadsTheSavedPageInTheCurrentFlow)
{
    struct Case
    {
        FlowKind kind;
        QVariant saved;
        int page;
        bool preview;
    };
    // The number 5 is a different page in each flow. A number past the end such as 99, a negative
    // one and a missing one all give page 0.
    const Case cases[] = {
        {FlowKind::controlCenter, 5, int(ControlCenterPage::shortcutEdit), false},
        {FlowKind::actionButton, 5, int(ActionButtonPage::shortcutSystemSettings), false},
        {FlowKind::controlCenter, 99, 0, false},
        {FlowKind::actionButton, -1, 0, false},
        {FlowKind::controlCenter, QVariant(), 0, false},
        {FlowKind::controlCenter, 5, 0, true}, // previews never restore
    };
    for (const Case &c : cases) {
        // The settings are shared by all the cases, so a case with no saved page has to remove the
        // one stored before it.
        if (c.saved.isValid())
            defaults.setValue(OnboardingManager::savedPageKey, c.saved);
        else
            defaults.remove(OnboardingManager::savedPageKey);
        OnboardingManager m(c.kind, &defaults, c.preview);
        m.restoreSavedPage();
        EXPECT_EQ(m.flow().page, c.page) << c.saved.toString().toStdString();
        EXPECT_EQ(m.flow().kind, c.kind);
    }
}

TEST_F(Onboarding, CompletingNotifiesOnceAndPersists)
{
    OnboardingManager m(FlowKind::controlCenter, &defaults);
    EXPECT_FALSE(m.hasCompletedOnboarding());
    QSignalSpy changed(&m, &OnboardingManager::hasCompletedOnboardingChanged);
    m.completeOnboarding();
    // With the stored flag removed, the second call shows two things: it writes the flag again,
    // but sends no second signal, because the manager was already complete.
    defaults.remove(OnboardingManager::completedKey);
    m.completeOnboarding();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(defaults.value(OnboardingManager::completedKey).toBool());
    // Writes the settings out to the file before they are opened a second time.
    defaults.sync();
    QSettings reread(defaults.fileName(), UserDefaults::jsonFormat());
    // Completed in one flow and read in the other: the flag does not depend on the flow.
    EXPECT_TRUE(OnboardingManager(FlowKind::actionButton, &reread).hasCompletedOnboarding());
    // The text "true" would convert to a true value through toBool(), so this shows that the
    // stored type is checked as well.
    reread.setValue(OnboardingManager::completedKey, "true"); // not a Boolean
    EXPECT_FALSE(OnboardingManager(FlowKind::actionButton, &reread).hasCompletedOnboarding());
}

} // namespace
