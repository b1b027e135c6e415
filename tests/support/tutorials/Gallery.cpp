/*
 * Renders illustrations into the picture gallery, first light, then dark. Stills get a new scene
 * for each picture, while a timeline keeps one scene per scheme and moves its clock from moment to
 * moment. The caller's check runs before each save.
 */
#include "support/tutorials/Gallery.h"

#include <gtest/gtest.h>

namespace sonavra::test {

void renderStills(const char *name, QSize size, const QList<Still> &stills, const SceneCheck &check)
{
    for (bool dark : {false, true}) {
        for (const Still &still : stills) {
            SCOPED_TRACE(std::string(name) + "-" + still.state + (dark ? "-dark" : "-light"));
            TutorialScene scene(still.qml, size, dark);
            // Fatal: a snippet that doesn't load ends the whole run, whereas a failed save lets
            // the next pictures follow.
            ASSERT_TRUE(scene.root());
            if (check)
                check(scene, still.state);
            EXPECT_FALSE(scene.save(name, still.state).isNull());
        }
    }
}

void renderTimeline(const char *name, QSize size, const QByteArray &qml, const QList<Moment> &moments,
                    const SceneCheck &check)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(std::string(name) + (dark ? "-dark" : "-light"));
        TutorialScene scene(qml, size, dark);
        ASSERT_TRUE(scene.root());
        int now = 0;
        for (const Moment &m : moments) {
            SCOPED_TRACE(m.state);
            // Moments hold absolute times but the clock takes steps: 0, 400 and 1000 advance it by
            // 0, 400 and 600. List them in ascending order.
            scene.advance(m.at - now);
            now = m.at;
            if (check)
                check(scene, m.state);
            EXPECT_FALSE(scene.save(name, m.state).isNull());
        }
    }
}

} // namespace sonavra::test
