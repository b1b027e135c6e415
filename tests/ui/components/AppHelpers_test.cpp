/*
 * Checks how the key window is picked from a list: a visible focused window wins, otherwise list
 * order decides among the windows that qualify, and null comes back when none does.
 */
#include "ui/components/AppHelpers.h"

#include <QWindow>

#include <gtest/gtest.h>

using namespace sonavra;

TEST(AppHelpers, TheFocusedWindowWinsAndOtherwiseTheFirstVisibleNormalOne)
{
    QWindow hidden;
    QWindow clear;
    clear.setOpacity(0);
    clear.show();
    QWindow alert;
    alert.setFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    alert.show();
    QWindow main;
    main.show();
    QWindow other;
    other.show();
    // Order matters: the unsuitable windows come before `main`, so each must be skipped to reach
    // it.
    const QList<QWindow *> windows{&hidden, &clear, &alert, &main, &other};

    EXPECT_EQ(activeKeyWindow(windows, &other), &other);
    EXPECT_EQ(activeKeyWindow(windows, nullptr), &main); // hidden, transparent and alert-level skipped
    EXPECT_EQ(activeKeyWindow(windows, &hidden), &main); // a hidden window is never the answer
    EXPECT_EQ(activeKeyWindow({&hidden, &clear}, nullptr), nullptr);
}
