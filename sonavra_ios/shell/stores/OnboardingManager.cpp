/*
 * Walks the user through a fixed run of onboarding pages, with the current kind and page as the
 * one piece of navigation state. The page list and its grouping into sections are rebuilt from the
 * section tables on each query, and progress, skipping and stepping are all worked out from those
 * lists. Moving goes through setFlow, which signals the change but stores nothing; the stepping
 * and skipping methods write the page number to the settings themselves. restoreSavedPage has to
 * be called to resume at that number, since construction reads the completion flag alone.
 */
#include "shell/stores/OnboardingManager.h"

#include "foundation/UserDefaults.h"

#include <QSettings>

#include <array>

namespace sonavra {

namespace onboarding {

namespace {
// Section number (1...6) of each page, by raw value.
constexpr std::array<int, 16> controlCenterSections = {1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 6, 6, 6, 6};
// One entry per page in page order, with equal numbers side by side, because sections() starts a
// new group wherever the number changes.
constexpr std::array<int, 14> actionButtonSections = {1, 2, 3, 4, 4, 4, 4, 4, 5, 5, 6, 6, 6, 6};

// The index is not checked, so the page must lie below pageCount(kind); sections() meets this by
// passing pages from pages().
int sectionOf(FlowKind kind, int page)
{
    return kind == FlowKind::controlCenter ? controlCenterSections[page] : actionButtonSections[page];
}
} // namespace

int pageCount(FlowKind kind)
{
    return kind == FlowKind::controlCenter ? int(controlCenterSections.size()) : int(actionButtonSections.size());
}

} // namespace onboarding

using onboarding::FlowKind;

OnboardingManager::OnboardingManager(FlowKind kind, QSettings *defaults, bool isPreview, QObject *parent)
    : QObject(parent)
    , m_flow{kind, 0}
    , m_isPreview(isPreview)
    , m_defaults(defaults ? defaults : &UserDefaults::standard())
{
    m_hasCompletedOnboarding = UserDefaults::boolValue(*m_defaults, completedKey, false);
}

void OnboardingManager::setFlow(const OnboardingFlow &flow)
{
    // Setting the current flow again emits nothing, which also ends any loop between a bound view
    // and this setter.
    if (flow == m_flow)
        return;
    m_flow = flow;
    emit flowChanged();
}

QList<OnboardingFlow> OnboardingManager::pages() const
{
    QList<OnboardingFlow> list;
    for (int page = 0; page < onboarding::pageCount(m_flow.kind); ++page)
        list.append({m_flow.kind, page});
    return list;
}

QList<QList<OnboardingFlow>> OnboardingManager::sections() const
{
    QList<QList<OnboardingFlow>> grouped;
    // Zero is no section number, so the first page always opens a group and grouped.last() is
    // valid.
    int last = 0;
    for (const OnboardingFlow &page : pages()) {
        const int section = onboarding::sectionOf(page.kind, page.page);
        if (section != last)
            grouped.append(QList<OnboardingFlow>());
        grouped.last().append(page);
        last = section;
    }
    return grouped;
}

QList<QList<OnboardingFlow>> OnboardingManager::progressSections() const
{
    QList<QList<OnboardingFlow>> kept;
    for (const auto &section : sections())
        if (!section.isEmpty() && !section.first().isWelcome())
            kept.append(section);
    return kept;
}

// Counts without the welcome section: on page 1 the result is 0, and on the welcome page there is
// none, which the property reports as -1.
std::optional<int> OnboardingManager::currentSectionIndex() const
{
    const auto kept = progressSections();
    for (int i = 0; i < kept.size(); ++i)
        if (kept[i].contains(m_flow))
            return i;
    return std::nullopt;
}

// Gives the position within the section from 0 to 1. In the control center flow, section 4 holds
// pages 3 to 9, so page 6 has index 3 of 7 and yields 3 / 6 = 0.5.
std::optional<double> OnboardingManager::currentSectionProgress() const
{
    for (const auto &section : sections()) {
        const qsizetype index = section.indexOf(m_flow);
        if (index < 0)
            continue;
        // A section of one page has no span to measure, and the division below would be by zero.
        if (section.size() < 2)
            return std::nullopt;
        return double(index) / double(section.size() - 1);
    }
    return std::nullopt;
}

int OnboardingManager::progressSectionLength(int section) const
{
    const auto sections = progressSections();
    return section >= 0 && section < sections.size() ? int(sections[section].size()) : 0;
}

// From any page of section 4 in the control center flow this gives page 10; in the last section
// there is none.
std::optional<OnboardingFlow> OnboardingManager::nextSectionFirstPage() const
{
    const auto all = sections();
    for (int i = 0; i < all.size(); ++i) {
        if (!all[i].contains(m_flow))
            continue;
        if (i + 1 < all.size() && !all[i + 1].isEmpty())
            return all[i + 1].first();
        return std::nullopt;
    }
    return std::nullopt;
}

void OnboardingManager::moveBy(int step)
{
    const auto list = pages();
    const qsizetype position = list.indexOf(m_flow);
    const qsizetype target = position + step;
    // The position needs its own test: for a flow not in the list it is -1, and a step of 1 would
    // give the valid-looking target 0. Steps past either end are ignored.
    if (position < 0 || target < 0 || target >= list.size())
        return;
    setFlow(list[target]);
    m_defaults->setValue(savedPageKey, list[target].page);
}

void OnboardingManager::advancePage()
{
    moveBy(1);
}

void OnboardingManager::previousPage()
{
    moveBy(-1);
}

void OnboardingManager::completeOnboarding()
{
    // The signal fires only on the first completion, while the stored flag is written on every
    // call.
    if (!m_hasCompletedOnboarding) {
        m_hasCompletedOnboarding = true;
        emit hasCompletedOnboardingChanged();
    }
    m_defaults->setValue(completedKey, true);
}

void OnboardingManager::restoreSavedPage()
{
    if (m_isPreview)
        return;
    bool ok = false;
    int page = m_defaults->value(savedPageKey, 0).toInt(&ok);
    // The stored number does not say which flow it came from. Page 15 saved in the control center
    // flow is out of range for the 14 action button pages and falls back to 0, as does a value
    // that is not a number.
    if (!ok || page < 0 || page >= onboarding::pageCount(m_flow.kind))
        page = 0;
    setFlow({m_flow.kind, page});
}

void OnboardingManager::skipToNextSection()
{
    if (const auto next = nextSectionFirstPage()) {
        setFlow(*next);
        m_defaults->setValue(savedPageKey, next->page);
    }
}

} // namespace sonavra
