/*
 * Exercises the navigation stack through its path and its change signal. Pushing is judged against
 * the route on top, and writing a path against the whole current path, while popping to the root
 * announces itself even on an empty stack.
 */
#include "shell/stores/RouteManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

TEST(RouteManager, NavigateSkipsTheRouteOnTop)
{
    RouteManager routes;
    QSignalSpy changed(&routes, &RouteManager::pathChanged);
    routes.navigate(Route::settings());
    routes.navigate(Route::settings());
    EXPECT_EQ(routes.path().size(), 1);
    EXPECT_EQ(changed.count(), 1);

    routes.navigate(Route::stats());
    routes.navigate(Route::settings()); // deeper in the stack does not prevent a push
    EXPECT_EQ(routes.path(), (QList<Route>{Route::settings(), Route::stats(), Route::settings()}));

    Mode a = Mode::defaultVoiceMode();
    Mode b = a;
    b.name = "Other";
    // The top is a settings route, so both pushes land: the two modes differ in name alone, and
    // that is enough to take the depth from 3 to 5.
    routes.navigate(Route::mode(a));
    routes.navigate(Route::mode(b)); // same case, different value
    EXPECT_EQ(routes.depth(), 5);
}

TEST(RouteManager, WritingThePathAndPoppingToRoot)
{
    RouteManager routes;
    QSignalSpy changed(&routes, &RouteManager::pathChanged);
    routes.popToRoot();
    EXPECT_EQ(changed.count(), 1); // even when already empty

    routes.setPath({Route::modes(), Route::vocabulary()});
    routes.setPath({Route::modes(), Route::vocabulary()});
    // One signal came from popToRoot and one from the first write; the equal second write added
    // none.
    EXPECT_EQ(changed.count(), 2);
    routes.setPath({Route::modes()}); // the user went back
    EXPECT_EQ(changed.count(), 3);
    routes.popToRoot();
    EXPECT_TRUE(routes.path().isEmpty());
}

} // namespace
