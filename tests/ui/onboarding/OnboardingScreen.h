#pragma once

// The onboarding screen over real stores, as every onboarding test drives it.
#include "support/ManualClock.h"
#include "support/screens/ScreenRig.h"
#include "support/state/StateFixture.h"

#include "shell/stores/OnboardingManager.h"
#include "ui/tutorials/StepPlayer.h"

#include <QQuickItem>
#include <QSettings>

#include <gtest/gtest.h>

namespace sonavra::test {

using onboarding::ActionButtonPage;
using onboarding::ControlCenterPage;
using onboarding::FlowKind;
// Installs the stepped clock before any player is made, and takes it away afterwards.
struct SteppedClock
{
    SteppedClock() { StepPlayer::setClock(&clock); }
    ~SteppedClock() { StepPlayer::setClock(nullptr); }
    sonavra::test::ManualClock clock;
};

struct Screen
{
    // savedPage: what an earlier run stored as the page last reached (none when negative).
    explicit Screen(FlowKind kind = FlowKind::controlCenter, int savedPage = -1)
    {
        if (kind == FlowKind::actionButton)
            fixture.onboardingManager().setFlow(OnboardingFlow::actionButton(ActionButtonPage::welcome));
        if (savedPage >= 0)
            fixture.defaults().setValue(OnboardingManager::savedPageKey, savedPage);
        rig.addImport("Sonavra.Onboarding");
        root = rig.load("OnboardingView { }");
    }

    // A non-visual object of the page (a checker, a player) by its name.
    QObject *object(const QString &name) { return root ? root->findChild<QObject *>(name) : nullptr; }

    int page() { return fixture.onboardingManager().flow().page; }

    // The page's forward button, whichever page shows.
    QQuickItem *button()
    {
        for (QQuickItem *item : rig.findAll("unibutton"))
            if (ScreenRig::isShown(item))
                return item;
        return nullptr;
    }

    QString buttonText()
    {
        QQuickItem *item = button();
        return item ? item->property("text").toString() : QString();
    }

    // Presses the page's button; a gated one is first let run out by its own clock.
    void next()
    {
        QQuickItem *item = button();
        for (int i = 0; !(item && item->isEnabled()) && i < 40; ++i) {
            advance(500);
            item = button();
        }
        ASSERT_TRUE(item && item->isEnabled()) << "no open button on page " << page();
        rig.click(item);
        rig.settle();
    }

    // Moves the players' time on (gates, reveals, card loops).
    void advance(int ms)
    {
        stepped.clock.advance(std::chrono::milliseconds(ms));
        rig.settle();
    }

    SteppedClock stepped;
    StateFixture fixture;
    ScreenRig rig;
    QQuickItem *root = nullptr;
};

} // namespace sonavra::test
