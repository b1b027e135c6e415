#include "ui/home/HomeOverlayManager.h"

#include <algorithm>

namespace sonavra {

HomeOverlayManager::HomeOverlayManager(QObject *parent) : QObject(parent), m_clock(&Clock::system()) {}

HomeOverlayManager::~HomeOverlayManager() = default;

void HomeOverlayManager::setStartsExpanded(bool value)
{
    m_startsExpanded = value;
    if (m_hasExpanded != value) {
        m_hasExpanded = value;
        emit hasExpandedOverlayThisSessionChanged();
    }
    setExpanded(value);
    setOffsetY(restingOffset());
}

void HomeOverlayManager::setTopInset(double value)
{
    if (m_topInset == value)
        return;
    m_topInset = value;
    recomputeTravel();
}

void HomeOverlayManager::setBottomInset(double value)
{
    if (m_bottomInset == value)
        return;
    m_bottomInset = value;
    recomputeTravel();
}

void HomeOverlayManager::setWindowHeight(double value)
{
    if (m_windowHeight == value)
        return;
    m_windowHeight = value;
    recomputeTravel();
}

// The window can be resized at any time: the travel and the resting offset follow, and a drag
// under way keeps its place within the new range.
void HomeOverlayManager::recomputeTravel()
{
    const double travel = std::max(0.0, m_windowHeight - m_topInset - m_bottomInset);
    if (travel == m_fullHeight) {
        emit geometryChanged();
        return;
    }
    m_fullHeight = travel;
    emit geometryChanged();
    if (m_dragging)
        setOffsetY(std::clamp(m_offsetY, 0.0, m_fullHeight * collapsedPercent));
    else
        setOffsetY(restingOffset());
}

void HomeOverlayManager::setHeaderHeight(double value)
{
    if (m_headerHeight == value)
        return;
    m_headerHeight = value;
    emit headerHeightChanged();
}

void HomeOverlayManager::setFooterHeight(double value)
{
    if (m_footerHeight == value)
        return;
    m_footerHeight = value;
    emit footerHeightChanged();
}

double HomeOverlayManager::collapsedFraction() const
{
    if (m_fullHeight > 0)
        return m_offsetY / (m_fullHeight * collapsedPercent);
    return m_hasExpanded ? 0.0 : 1.0;
}

double HomeOverlayManager::homeFade(double c)
{
    const double u = (0.85 - 0.85 * c) / 0.35;
    return u >= 0 ? 1.0 - std::min(u, 1.0) : 1.0;
}

double HomeOverlayManager::historyOpacity(double c)
{
    const double a = (0.85 - 0.85 * c) * 4.0;
    return a >= 0 ? std::min(a, 1.0) + 0.001 : 0.001;
}

double HomeOverlayManager::homeChromeOpacity(double c)
{
    return (c > 0.05 ? 1.0 : 0.0) * homeFade(c);
}

double HomeOverlayManager::historyChromeOpacity(double c)
{
    return c < 0.05 ? 1.0 : 0.0;
}

double HomeOverlayManager::homeFade() const
{
    return homeFade(collapsedFraction());
}
double HomeOverlayManager::historyOpacity() const
{
    return historyOpacity(collapsedFraction());
}
double HomeOverlayManager::homeChromeOpacity() const
{
    return homeChromeOpacity(collapsedFraction());
}
double HomeOverlayManager::historyChromeOpacity() const
{
    return historyChromeOpacity(collapsedFraction());
}
// The record button shrinks with the transcript and is gone once the list is 41 % raised.
double HomeOverlayManager::recordButtonScale() const
{
    return homeFade(collapsedFraction());
}

void HomeOverlayManager::dragChanged(double translation)
{
    setDragging(true);
    const double candidate = std::max(std::min(restingOffset() + translation, m_fullHeight * collapsedPercent), 0.0);
    setOffsetY(candidate);
}

void HomeOverlayManager::dragEnded(double translation, double threshold)
{
    if (!m_expanded && translation < -threshold) {
        // The list rises at its top, wherever it was left when it was lowered: a pull past its
        // top, a lowering by the system, or a stray flick it caught just before.
        emit scrollToTopRequested();
        // A pull-down's lowering may still be settling: the raise ends it, or the next pull
        // down would find a collapse under way and be ignored.
        m_settle.reset();
        setCollapsing(false);
        setExpanded(true);
        if (!m_hasExpanded) {
            emit firstRaised();
            m_hasExpanded = true;
            emit hasExpandedOverlayThisSessionChanged();
        }
        toggleHaptic();
    } else if (m_expanded && translation > threshold) {
        setExpanded(false);
        toggleHaptic();
    }
    setDragging(false);
    setOffsetY(restingOffset());
}

void HomeOverlayManager::updatePullToCollapse(double scrollOffset)
{
    const double progress = scrollOffset / -pullToCollapseThreshold;
    if (progress != m_pullProgress) {
        m_pullProgress = progress;
        emit pullToCollapseProgressChanged();
    }
    if (scrollOffset < -pullToCollapseThreshold && !m_collapsing) {
        setCollapsing(true);
        collapse();
    }
}

void HomeOverlayManager::collapse()
{
    toggleHaptic();
    setExpanded(false);
    setOffsetY(restingOffset());
    // The settle spring is drawn by the screen; logically it is over after its response time.
    m_settle = m_clock->schedule(std::chrono::milliseconds(settleMilliseconds), [this] {
        setCollapsing(false);
        emit scrollToTopRequested();
    });
}

void HomeOverlayManager::resetToCollapsed()
{
    setDragging(false);
    setExpanded(false);
    setOffsetY(m_fullHeight * collapsedPercent);
}

void HomeOverlayManager::setOffsetY(double value)
{
    if (m_offsetY == value)
        return;
    m_offsetY = value;
    emit offsetYChanged();
}

void HomeOverlayManager::setExpanded(bool value)
{
    if (m_expanded == value)
        return;
    m_expanded = value;
    emit isExpandedDetentChanged();
}

void HomeOverlayManager::setDragging(bool value)
{
    if (m_dragging == value)
        return;
    m_dragging = value;
    emit isDraggingChanged();
}

void HomeOverlayManager::setCollapsing(bool value)
{
    if (m_collapsing == value)
        return;
    m_collapsing = value;
    emit isCollapsingChanged();
}

void HomeOverlayManager::toggleHaptic()
{
    m_hapticTrigger = !m_hapticTrigger;
    emit hapticTriggerChanged();
}

} // namespace sonavra
