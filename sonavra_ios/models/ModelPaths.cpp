#include "models/ModelPaths.h"

#include <QStandardPaths>

namespace sonavra::modelpaths {

QString rootDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/sonavra");
}

QString modelsFolder() { return rootDataFolder() + QStringLiteral("/models"); }

QString compiledModelsFolder() { return modelsFolder() + QStringLiteral("/compiled"); }

} // namespace sonavra::modelpaths
