// A settings.json or shared suite as found on disk, whole, damaged or cut short: what still
// reads is an object whose every member the whole file has, and the settings read from it
// never throw. A file that reads whole is salvaged as itself.
#include "foundation/records/DamagedJson.h"
#include "foundation/records/Settings.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QJsonObject> kept = sonavra::json::salvageObject(bytes);
    if (kept) {
        int dropped = 0;
        (void)sonavra::Settings::fromReadableParts(*kept, &dropped);
    }
    QJsonParseError error{};
    const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !whole.isObject())
        return 0;
    if (kept != whole.object())
        std::abort();
    // The same file cut short at a place the input picks keeps only members the whole one has.
    const qsizetype cut = size > 0 ? qsizetype(data[0]) * qsizetype(size) / 256 : 0;
    if (const std::optional<QJsonObject> part = sonavra::json::salvageObject(bytes.left(cut))) {
        for (auto it = part->begin(); it != part->end(); ++it) {
            if (!whole.object().contains(it.key()))
                std::abort();
        }
    }
    return 0;
}
