/*
 * Lets QML read and change the RouteManager's navigation path. The getters read the path at each
 * call, and the navigate commands build a Route with the payload it needs and hand it to the
 * manager. A change comes back through the manager's pathChanged, which notifies both properties.
 * Commands are split by payload, so a kind sent to the wrong one is logged and leaves the path
 * alone.
 */
#include "ui/state/RouteManagerState.h"

#include "models/ModelManager.h"
#include "shell/stores/RouteManager.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

RouteManagerState::RouteManagerState(RouteManager &manager, QObject *parent) : QObject(parent), m_manager(manager)
{
    connect(&manager, &RouteManager::pathChanged, this, &RouteManagerState::pathChanged);
}

RouteManagerState *RouteManagerState::create(QQmlEngine *, QJSEngine *engine)
{
    RouteManager *manager = StateRegistry::require(engine, &StateObjects::routeManager, "RouteManager");
    return manager ? new RouteManagerState(*manager) : nullptr;
}

int RouteManagerState::depth() const
{
    return m_manager.depth();
}

RouteValue RouteManagerState::top() const
{
    // last() needs a non-empty list. Only depth tells this settings route from a settings screen
    // that is really on top.
    return m_manager.path().isEmpty() ? RouteValue(Route::settings()) : RouteValue(m_manager.path().last());
}

RouteValue RouteManagerState::routeAt(int index) const
{
    // At depth 2 the indices 0 and 1 reach the path, while -1 and 2 give the settings route.
    if (index < 0 || index >= m_manager.depth())
        return RouteValue(Route::settings());
    return RouteValue(m_manager.path().at(index));
}

void RouteManagerState::navigate(RouteKindEnum::Value kind)
{
    // Every kind is listed without a default branch, so a compiler that warns about unhandled enum
    // values points here when a route is added.
    switch (RouteKindEnum::to(kind)) {
    case Route::Case::settings:
    case Route::Case::keyboardSettings:
    case Route::Case::configSettings:
    case Route::Case::modes:
    case Route::Case::vocabulary:
    case Route::Case::stats:
    case Route::Case::shortcutInstall:
        m_manager.navigate(Route::of(RouteKindEnum::to(kind)));
        return;
    case Route::Case::modelLibrary:
        navigateToModelLibrary();
        return;
    case Route::Case::mode:
    case Route::Case::modeLanguage:
    case Route::Case::modeLanguageModelCustom:
    case Route::Case::modePrompt:
    case Route::Case::recording:
        break; // these carry a value: their own commands below
    }
    qWarning("RouteManager.navigate: this route needs a value");
}

void RouteManagerState::navigateToMode(RouteKindEnum::Value kind, const ModeValue &mode)
{
    switch (RouteKindEnum::to(kind)) {
    case Route::Case::mode:
    case Route::Case::modeLanguage:
    case Route::Case::modePrompt:
        m_manager.navigate(Route::of(RouteKindEnum::to(kind), mode.value));
        return;
    default:
        qWarning("RouteManager.navigateToMode: not a mode route");
    }
}

void RouteManagerState::navigateToModelLibrary()
{
    m_manager.navigate(Route::modelLibrary(std::nullopt, std::nullopt));
}

void RouteManagerState::navigateToModelLibraryFor(ModelTypeEnum::Value type, const ModeValue &mode)
{
    m_manager.navigate(Route::modelLibrary(ModelTypeEnum::to(type), mode.value));
}

void RouteManagerState::navigateToCustomLanguageModel(const ModeValue &mode, const QString &modelID)
{
    std::optional<Model> model;
    // The model stays empty for an empty id and also when no ModelManager is registered; the route
    // then carries the mode alone.
    if (!modelID.isEmpty()) {
        if (ModelManager *models = StateRegistry::objects().modelManager)
            model = models->languageModel(modelID);
    }
    m_manager.navigate(Route::modeLanguageModelCustom(mode.value, model));
}

void RouteManagerState::navigateToRecording(const RecordingValue &recording)
{
    m_manager.navigate(Route::recording(recording.value));
}

void RouteManagerState::pop()
{
    // A copy is shortened and set back whole, so the manager gets one change, for example from
    // [modes, mode] to [modes].
    QList<Route> path = m_manager.path();
    if (path.isEmpty())
        return;
    path.removeLast();
    m_manager.setPath(path);
}

void RouteManagerState::popToRoot()
{
    m_manager.popToRoot();
}

} // namespace sonavra
