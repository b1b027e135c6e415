#pragma once

#include "support/tutorials/TutorialScene.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <functional>

namespace sonavra::test {

// One picture of an illustration: a state name and the snippet that shows it.
struct Still
{
    const char *state;
    QByteArray qml;
};

// A moment of a running illustration: a state name and the clock time (ms) it is taken at.
struct Moment
{
    const char *state;
    int at;
};

using SceneCheck = std::function<void(TutorialScene &, const char *state)>;

// Renders every still in light and dark into the gallery, running `check` on each.
void renderStills(const char *name, QSize size, const QList<Still> &stills, const SceneCheck &check = {});
// Runs one snippet on the stepped clock in light and dark and renders it at each moment.
void renderTimeline(const char *name, QSize size, const QByteArray &qml, const QList<Moment> &moments,
                    const SceneCheck &check = {});

} // namespace sonavra::test
