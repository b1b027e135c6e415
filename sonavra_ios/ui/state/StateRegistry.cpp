/*
 * Keeps one process-wide StateObjects, which set replaces whole and clear empties. Readers get a
 * reference to it, so require looks at the pointers as they are at that moment.
 */
#include "ui/state/StateRegistry.h"

#include "foundation/Log.h"

#include <QJSEngine>

namespace sonavra {

namespace {
StateObjects &storage()
{
    static StateObjects objects;
    return objects;
}
} // namespace

const StateObjects &StateRegistry::objects()
{
    return storage();
}

void StateRegistry::set(const StateObjects &objects)
{
    storage() = objects;
}

void StateRegistry::clear()
{
    storage() = StateObjects{};
}

void StateRegistry::reportMissing(QJSEngine *engine, const char *name)
{
    const QString message = QStringLiteral("The state object %1 was not registered before the screens were loaded.")
                                .arg(QString::fromLatin1(name));
    Log::error(message);
    // Without an engine the message is only logged.
    if (engine)
        engine->throwError(message);
}

} // namespace sonavra
