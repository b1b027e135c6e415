/*
 * Looks up the layouts offered for a locale and builds the chosen one for the device, or returns
 * none.
 */
#include "KeyboardLayoutSelection.h"

namespace keyboard {

using namespace sonavra::keyboardkit;

std::optional<KeyboardLayout> selectLayout(const QString &choice, const QString &localeIdentifier, DeviceType device)
{
    // "en_US" is looked up as "en-us".
    const QString key = localeIdentifier.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    const auto entry = localeLayouts().constFind(key);
    if (entry == localeLayouts().constEnd() || entry->isEmpty())
        return std::nullopt;
    // The first entry serves "auto" and also any choice this locale does not offer.
    LayoutType type = entry->first();
    if (choice != QLatin1String("auto")) {
        for (LayoutType offered : *entry) {
            if (layoutTypeIdentifier(offered) == choice) {
                type = offered;
                break;
            }
        }
    }
    return buildLayout(type, device);
}

} // namespace keyboard
