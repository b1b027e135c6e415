/*
 * Hands the existing onboarding manager to QML as a singleton and checks at compile time that the
 * QML enumerations line up with the manager's.
 */
#include "ui/state/OnboardingManagerForeign.h"

#include "ui/state/StateRegistry.h"

#include <QJSEngine>

namespace sonavra {

OnboardingManager *OnboardingManagerForeign::create(QQmlEngine *, QJSEngine *engine)
{
    OnboardingManager *manager = StateRegistry::require(engine, &StateObjects::onboardingManager, "OnboardingManager");
    // The engine would otherwise own the singleton and delete it on shutdown, although the manager
    // belongs to the C++ side.
    if (manager)
        QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
    return manager;
}

// A page inserted on one side only shifts the numbers after it and stops the build;
// CcLearnLiveActivity, for example, must be 15 on both sides.
static_assert(int(OnboardingEnums::ControlCenter) == int(onboarding::FlowKind::controlCenter));
static_assert(int(OnboardingEnums::CcLearnLiveActivity) == int(onboarding::ControlCenterPage::learnLiveActivity));
static_assert(int(OnboardingEnums::CcShortcutSelectToggle) == int(onboarding::ControlCenterPage::shortcutSelectToggle));
static_assert(int(OnboardingEnums::AbLearnLiveActivity) == int(onboarding::ActionButtonPage::learnLiveActivity));
static_assert(int(OnboardingEnums::AbShortcutSelectToggle) == int(onboarding::ActionButtonPage::shortcutSelectToggle));

} // namespace sonavra
