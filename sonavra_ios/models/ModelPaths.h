#pragma once

#include <QString>

// The folders the model descriptors place their files in.
namespace sonavra::modelpaths {

QString rootDataFolder();       // the app's support root
QString modelsFolder();         // support root / "models"
QString compiledModelsFolder(); // models folder / "compiled"

} // namespace sonavra::modelpaths
