#pragma once

#include "foundation/async/Clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace sonavra {

// The pull-up history over the home screen: one offset between the raised (0) and the lowered
// resting position (85 % of the travel), the drag between them, the pull-down that lowers the
// raised list, and the fades of the layers that follow it. The travel is the window's height
// less its insets and is recomputed whenever the window is resized.
class HomeOverlayManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool startsExpanded READ startsExpanded WRITE setStartsExpanded)
    Q_PROPERTY(double topInset READ topInset WRITE setTopInset NOTIFY geometryChanged)
    Q_PROPERTY(double bottomInset READ bottomInset WRITE setBottomInset NOTIFY geometryChanged)
    Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY geometryChanged)
    Q_PROPERTY(double fullHeight READ fullHeight NOTIFY geometryChanged)
    Q_PROPERTY(double headerHeight READ headerHeight WRITE setHeaderHeight NOTIFY headerHeightChanged)
    Q_PROPERTY(double footerHeight READ footerHeight WRITE setFooterHeight NOTIFY footerHeightChanged)
    Q_PROPERTY(double offsetY READ offsetY NOTIFY offsetYChanged)
    Q_PROPERTY(double collapsedFraction READ collapsedFraction NOTIFY offsetYChanged)
    Q_PROPERTY(double pullToCollapseProgress READ pullToCollapseProgress NOTIFY pullToCollapseProgressChanged)
    // How far past its top the raised list is pulled to lower the history.
    Q_PROPERTY(double pullThreshold READ pullThreshold CONSTANT)
    Q_PROPERTY(bool hapticTrigger READ hapticTrigger NOTIFY hapticTriggerChanged)
    Q_PROPERTY(bool hasExpandedOverlayThisSession READ hasExpandedOverlayThisSession NOTIFY
                   hasExpandedOverlayThisSessionChanged)
    Q_PROPERTY(bool isExpandedDetent READ isExpandedDetent NOTIFY isExpandedDetentChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)
    Q_PROPERTY(bool isCollapsing READ isCollapsing NOTIFY isCollapsingChanged)
    // The fades of the home screen's layers, all from `collapsedFraction`.
    Q_PROPERTY(double homeFade READ homeFade NOTIFY offsetYChanged)
    Q_PROPERTY(double historyOpacity READ historyOpacity NOTIFY offsetYChanged)
    Q_PROPERTY(double homeChromeOpacity READ homeChromeOpacity NOTIFY offsetYChanged)
    Q_PROPERTY(double historyChromeOpacity READ historyChromeOpacity NOTIFY offsetYChanged)
    Q_PROPERTY(double recordButtonScale READ recordButtonScale NOTIFY offsetYChanged)

public:
    static constexpr double collapsedPercent = 0.85;
    static constexpr double snapTolerance = 0.075;
    static constexpr double pullToCollapseThreshold = 125;
    static constexpr int settleMilliseconds = 333;

    explicit HomeOverlayManager(QObject *parent = nullptr);
    ~HomeOverlayManager() override;

    bool startsExpanded() const { return m_startsExpanded; }
    void setStartsExpanded(bool value);
    double topInset() const { return m_topInset; }
    void setTopInset(double value);
    double bottomInset() const { return m_bottomInset; }
    void setBottomInset(double value);
    double windowHeight() const { return m_windowHeight; }
    void setWindowHeight(double value);
    double fullHeight() const { return m_fullHeight; }
    double headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(double value);
    double footerHeight() const { return m_footerHeight; }
    void setFooterHeight(double value);
    double offsetY() const { return m_offsetY; }
    double collapsedFraction() const;
    double pullToCollapseProgress() const { return m_pullProgress; }
    static double pullThreshold() { return pullToCollapseThreshold; }
    bool hapticTrigger() const { return m_hapticTrigger; }
    bool hasExpandedOverlayThisSession() const { return m_hasExpanded; }
    bool isExpandedDetent() const { return m_expanded; }
    bool isDragging() const { return m_dragging; }
    bool isCollapsing() const { return m_collapsing; }

    double homeFade() const;
    double historyOpacity() const;
    double homeChromeOpacity() const;
    double historyChromeOpacity() const;
    double recordButtonScale() const;
    static double homeFade(double collapsedFraction);
    static double historyOpacity(double collapsedFraction);
    static double homeChromeOpacity(double collapsedFraction);
    static double historyChromeOpacity(double collapsedFraction);

    double restingOffset() const { return m_expanded ? 0.0 : m_fullHeight * collapsedPercent; }
    double dragThreshold() const { return m_fullHeight * snapTolerance; }

    Q_INVOKABLE void dragChanged(double translation);
    Q_INVOKABLE void dragEnded(double translation, double threshold);
    // The drag's end with the home screen's own threshold.
    Q_INVOKABLE void dragEnded(double translation) { dragEnded(translation, dragThreshold()); }
    Q_INVOKABLE void updatePullToCollapse(double scrollOffset);
    Q_INVOKABLE void collapse();
    Q_INVOKABLE void resetToCollapsed();

    void setClock(Clock *clock) { m_clock = clock; }

signals:
    void geometryChanged();
    void headerHeightChanged();
    void footerHeightChanged();
    void offsetYChanged();
    void pullToCollapseProgressChanged();
    void hapticTriggerChanged();
    void hasExpandedOverlayThisSessionChanged();
    void isExpandedDetentChanged();
    void isDraggingChanged();
    void isCollapsingChanged();
    // The first raise by drag since the manager was made: the footer's hint counter goes up.
    void firstRaised();
    // The list goes back to its top: a pull-down collapse has settled, or a drag raises it.
    void scrollToTopRequested();

private:
    void recomputeTravel();
    void setOffsetY(double value);
    void setExpanded(bool value);
    void setDragging(bool value);
    void setCollapsing(bool value);
    void toggleHaptic();

    bool m_startsExpanded = false;
    double m_topInset = 0;
    double m_bottomInset = 0;
    double m_windowHeight = 0;
    double m_fullHeight = 0;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
    double m_offsetY = 0;
    double m_pullProgress = 0;
    bool m_hapticTrigger = false;
    bool m_hasExpanded = false;
    bool m_expanded = false;
    bool m_dragging = false;
    bool m_collapsing = false;
    Clock *m_clock;
    std::unique_ptr<Clock::Timer> m_settle;
};

} // namespace sonavra
