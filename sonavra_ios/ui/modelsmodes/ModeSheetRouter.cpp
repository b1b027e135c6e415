/*
 * Keeps the sheet's routes in one list, with the visible screen last. The typed pushes build a
 * `Route` and go through `navigate`, so the check for a repeated top route holds for them too.
 */
#include "ui/modelsmodes/ModeSheetRouter.h"

#include "ui/state/StateAccess.h"

namespace sonavra {

ModeSheetRouter::ModeSheetRouter(QObject *parent) : QObject(parent) {}

void ModeSheetRouter::setPath(const QList<Route> &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged();
}

void ModeSheetRouter::navigate(const Route &route)
{
    // Looks at the last route alone, so the same route may still stand deeper in the path.
    if (!m_path.isEmpty() && m_path.last() == route)
        return;
    m_path.append(route);
    emit pathChanged();
}

RouteValue ModeSheetRouter::top() const
{
    return m_path.isEmpty() ? RouteValue() : RouteValue(m_path.last());
}

RouteValue ModeSheetRouter::routeAt(int index) const
{
    // An index outside the path gives an empty value.
    return index >= 0 && index < m_path.size() ? RouteValue(m_path.at(index)) : RouteValue();
}

void ModeSheetRouter::navigateToMode(RouteKindEnum::Value kind, const ModeValue &mode)
{
    navigate(Route::of(RouteKindEnum::to(kind), mode.value));
}

void ModeSheetRouter::navigateToModelLibraryFor(ModelTypeEnum::Value type, const ModeValue &mode)
{
    navigate(Route::modelLibrary(ModelTypeEnum::to(type), mode.value));
}

void ModeSheetRouter::navigateToCustomLanguageModel(const ModeValue &mode, const QString &modelID)
{
    const std::optional<Model> model = modelID.isEmpty() ? std::nullopt : StateAccess::languageModel(modelID);
    navigate(Route::modeLanguageModelCustom(mode.value, model));
}

void ModeSheetRouter::pop()
{
    if (m_path.isEmpty())
        return;
    m_path.removeLast();
    emit pathChanged();
}

void ModeSheetRouter::truncate(int depth)
{
    // With three routes, a depth of 1 keeps the first, while 3 or more changes nothing and sends
    // no signal.
    if (depth < 0 || depth >= m_path.size())
        return;
    m_path.resize(depth);
    emit pathChanged();
}

} // namespace sonavra
