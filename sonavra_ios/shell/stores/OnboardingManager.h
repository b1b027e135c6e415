#pragma once

#include <QList>
#include <QObject>

#include <optional>

class QSettings;

namespace sonavra {

// The two page sequences of onboarding. Page raw values are positions in their sequence.
namespace onboarding {
Q_NAMESPACE

enum class FlowKind { actionButton, controlCenter };
Q_ENUM_NS(FlowKind)

enum class ControlCenterPage {
    welcome,
    selectUsecase,
    enableMicrophone,
    intro,
    shortcutAdd,
    shortcutEdit,
    shortcutAddControl,
    shortcutPickShortcut,
    shortcutAssignShortcut,
    shortcutSelectToggle,
    introKeyboard,
    enableKeyboard,
    almostThere,
    learn,
    learnKeyboard,
    learnLiveActivity,
};
Q_ENUM_NS(ControlCenterPage)

enum class ActionButtonPage {
    welcome,
    selectUsecase,
    enableMicrophone,
    intro,
    shortcutAdd,
    shortcutSystemSettings,
    shortcutSwipeList,
    shortcutSelectToggle,
    introKeyboard,
    enableKeyboard,
    almostThere,
    learn,
    learnKeyboard,
    learnLiveActivity,
};
Q_ENUM_NS(ActionButtonPage)

int pageCount(FlowKind kind); // 14 or 16
} // namespace onboarding

// A flow kind with its current page (the raw value of that kind's page enumeration).
struct OnboardingFlow
{
    Q_GADGET
    Q_PROPERTY(sonavra::onboarding::FlowKind kind MEMBER kind)
    Q_PROPERTY(int page MEMBER page)

public:
    onboarding::FlowKind kind = onboarding::FlowKind::controlCenter;
    int page = 0;

    static OnboardingFlow controlCenter(onboarding::ControlCenterPage page)
    {
        return {onboarding::FlowKind::controlCenter, int(page)};
    }
    static OnboardingFlow actionButton(onboarding::ActionButtonPage page)
    {
        return {onboarding::FlowKind::actionButton, int(page)};
    }
    bool isWelcome() const { return page == 0; }
    bool operator==(const OnboardingFlow &) const = default;
};

// The model behind the onboarding screens: which page shows, how pages group into sections for
// the progress indicator, and the flag that ends onboarding. Persists to the app's defaults:
// "hasCompletedOnboarding" and "savedOnboardingPageRawValue" (the page alone, never cleared).
class OnboardingManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(sonavra::OnboardingFlow flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding NOTIFY hasCompletedOnboardingChanged)
    Q_PROPERTY(bool isPreview READ isPreview CONSTANT)
    Q_PROPERTY(int currentSectionIndex READ currentSectionIndexOrMinusOne NOTIFY flowChanged)
    Q_PROPERTY(double currentSectionProgress READ currentSectionProgressOrMinusOne NOTIFY flowChanged)
    // The section queries the screens read, as plain properties of the manager.
    Q_PROPERTY(int pageCount READ pageCount NOTIFY flowChanged)
    Q_PROPERTY(int progressSectionCount READ progressSectionCount NOTIFY flowChanged)
    Q_PROPERTY(bool hasNextSection READ hasNextSection NOTIFY flowChanged)

public:
    static constexpr const char *completedKey = "hasCompletedOnboarding";
    static constexpr const char *savedPageKey = "savedOnboardingPageRawValue";

    // Starts on the welcome page of `kind`; reads the completion flag from `defaults` (the app's
    // standard store when null), which must outlive the manager.
    OnboardingManager(onboarding::FlowKind kind, QSettings *defaults = nullptr, bool isPreview = false,
                      QObject *parent = nullptr);

    OnboardingFlow flow() const { return m_flow; }
    void setFlow(const OnboardingFlow &flow);
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    bool isPreview() const { return m_isPreview; }

    QList<OnboardingFlow> pages() const;
    QList<QList<OnboardingFlow>> sections() const;
    QList<QList<OnboardingFlow>> progressSections() const; // without the welcome section
    std::optional<int> currentSectionIndex() const;
    std::optional<double> currentSectionProgress() const;
    std::optional<OnboardingFlow> nextSectionFirstPage() const;
    int pageCount() const { return onboarding::pageCount(m_flow.kind); }
    int progressSectionCount() const { return int(progressSections().size()); }
    bool hasNextSection() const { return nextSectionFirstPage().has_value(); }
    // How many pages the progress section holds (0 for no such section).
    Q_INVOKABLE int progressSectionLength(int section) const;

    Q_INVOKABLE void advancePage();
    Q_INVOKABLE void previousPage();
    Q_INVOKABLE void goBack() { previousPage(); }
    Q_INVOKABLE void completeOnboarding();
    Q_INVOKABLE void restoreSavedPage();
    // The skip action: the next section's first page, stored as the saved page.
    Q_INVOKABLE void skipToNextSection();

signals:
    void flowChanged();
    void hasCompletedOnboardingChanged();

private:
    int currentSectionIndexOrMinusOne() const { return currentSectionIndex().value_or(-1); }
    double currentSectionProgressOrMinusOne() const { return currentSectionProgress().value_or(-1.0); }
    void moveBy(int step);

    OnboardingFlow m_flow;
    bool m_hasCompletedOnboarding = false;
    bool m_isPreview = false;
    QSettings *m_defaults;
};

} // namespace sonavra
