#include "ui/state/OnboardingManagerForeign.h"

#include "ui/state/StateRegistry.h"

#include <QJSEngine>

namespace sonavra {

OnboardingManagerExtension::OnboardingManagerExtension(QObject *parent)
    : QObject(parent), m_manager(qobject_cast<OnboardingManager *>(parent))
{
    if (m_manager)
        connect(m_manager, &OnboardingManager::flowChanged, this, &OnboardingManagerExtension::flowChanged);
}

int OnboardingManagerExtension::pageCount() const
{
    return m_manager ? int(m_manager->pages().size()) : 0;
}

int OnboardingManagerExtension::progressSectionCount() const
{
    return m_manager ? int(m_manager->progressSections().size()) : 0;
}

int OnboardingManagerExtension::progressSectionLength(int section) const
{
    if (!m_manager)
        return 0;
    const auto sections = m_manager->progressSections();
    return section >= 0 && section < sections.size() ? int(sections[section].size()) : 0;
}

bool OnboardingManagerExtension::hasNextSection() const
{
    return m_manager && m_manager->nextSectionFirstPage().has_value();
}

OnboardingFlow OnboardingManagerExtension::nextSectionFirstPage() const
{
    const std::optional<OnboardingFlow> next = m_manager ? m_manager->nextSectionFirstPage() : std::nullopt;
    return next.value_or(m_manager ? m_manager->flow() : OnboardingFlow{});
}

void OnboardingManagerExtension::goBack()
{
    if (m_manager)
        m_manager->previousPage();
}

OnboardingManager *OnboardingManagerForeign::create(QQmlEngine *, QJSEngine *engine)
{
    OnboardingManager *manager = StateRegistry::require(engine, &StateObjects::onboardingManager, "OnboardingManager");
    if (manager)
        QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
    return manager;
}

static_assert(int(OnboardingEnums::ControlCenter) == int(onboarding::FlowKind::controlCenter));
static_assert(int(OnboardingEnums::CcLearnLiveActivity) == int(onboarding::ControlCenterPage::learnLiveActivity));
static_assert(int(OnboardingEnums::CcShortcutSelectToggle) == int(onboarding::ControlCenterPage::shortcutSelectToggle));
static_assert(int(OnboardingEnums::AbLearnLiveActivity) == int(onboarding::ActionButtonPage::learnLiveActivity));
static_assert(int(OnboardingEnums::AbShortcutSelectToggle) == int(onboarding::ActionButtonPage::shortcutSelectToggle));

} // namespace sonavra
