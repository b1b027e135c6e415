#pragma once

#include "shell/stores/Route.h"
#include "ui/state/RouteManagerState.h"
#include "ui/state/StateEnums.h"
#include "ui/state/StateValues.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// Whether a mode screen stands on the main navigation stack or inside the mode editor's sheet.
namespace ModePresentationContextEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModePresentationContext)
enum Value { Stack, Sheet };
Q_ENUM_NS(Value)
} // namespace ModePresentationContextEnum

// The navigation path inside the mode editor's sheet. A push of the route already on top does
// nothing; storing a path equal to the current one notifies nobody.
class ModeSheetRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)
    Q_PROPERTY(sonavra::RouteValue top READ top NOTIFY pathChanged)

public:
    explicit ModeSheetRouter(QObject *parent = nullptr);

    const QList<Route> &path() const { return m_path; }
    void setPath(const QList<Route> &path);
    void navigate(const Route &route);

    int depth() const { return int(m_path.size()); }
    RouteValue top() const;
    Q_INVOKABLE sonavra::RouteValue routeAt(int index) const;

    // The same pushes as the main stack's RouteManager.
    Q_INVOKABLE void navigateToMode(sonavra::RouteKindEnum::Value kind, const sonavra::ModeValue &mode);
    Q_INVOKABLE void navigateToModelLibraryFor(sonavra::ModelTypeEnum::Value type, const sonavra::ModeValue &mode);
    Q_INVOKABLE void navigateToCustomLanguageModel(const sonavra::ModeValue &mode, const QString &modelID);
    Q_INVOKABLE void pop();
    // Keeps the first `depth` routes (the sheet's stack after a back gesture).
    Q_INVOKABLE void truncate(int depth);

signals:
    void pathChanged();

private:
    QList<Route> m_path;
};

} // namespace sonavra
