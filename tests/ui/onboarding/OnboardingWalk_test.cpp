// Both flows walked page by page to the end against real stores, with the private PulseAudio
// server's microphone for the microphone page; every page goes to the gallery.
#include "OnboardingScreen.h"

#include "ui/onboarding/SystemSettings.h"

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Sonavra_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Sonavra_TutorialsPlugin)

using namespace sonavra;
using namespace sonavra::test;

TEST(OnboardingWalk, BothFlowsWalkToTheEndAndCompleteOnboarding)
{
    // The settings pages are "opened" without starting a program.
    SystemSettings::setOpener([](SystemSettings::Page) { return true; });
    for (FlowKind kind : {FlowKind::controlCenter, FlowKind::actionButton}) {
        Screen screen(kind);
        const QString flowName = kind == FlowKind::controlCenter ? "controlCenter" : "actionButton";
        const int last = onboarding::pageCount(kind) - 1;
        int guard = 0;
        while (!screen.fixture.onboardingManager().hasCompletedOnboarding() && guard++ < 40) {
            const int page = screen.page();
            if (page == 1) {
                screen.rig.click("usecaseCard1");
                screen.rig.settle();
            }
            screen.rig.saveBoth("onboarding", flowName, QStringLiteral("page%1").arg(page));
            screen.next();
            if (::testing::Test::HasFatalFailure())
                return;
            if (page == last)
                break;
        }
        EXPECT_TRUE(screen.fixture.onboardingManager().hasCompletedOnboarding()) << flowName.toStdString();
    }
    SystemSettings::setOpener({});
}
