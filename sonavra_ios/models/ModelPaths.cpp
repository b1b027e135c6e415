/*
 * Forwards each folder request to Disk, so the locations are decided there and not here.
 */
#include "models/ModelPaths.h"

#include "foundation/Disk.h"

namespace sonavra::modelpaths {

QString rootDataFolder()
{
    return Disk::supportRoot();
}
QString modelsFolder()
{
    return Disk::modelsFolder();
}
QString compiledModelsFolder()
{
    return Disk::compiledModelsFolder();
}

} // namespace sonavra::modelpaths
