// A take's meta.json as found on disk: any bytes are refused with the records' own error or
// read as metadata that writes back and reads again as itself.
#include "foundation/records/Recording.h"
#include "foundation/records/RecordErrors.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    sonavra::RecordingMetadata metadata;
    try {
        metadata = sonavra::RecordingMetadata::fromJson(document.object());
    } catch (const sonavra::Error&) {
        return 0;
    }
    QJsonObject written;
    try {
        written = metadata.toJson();
    } catch (const sonavra::EncodingError&) {
        return 0;
    }
    if (sonavra::RecordingMetadata::fromJson(written) != metadata)
        std::abort();
    return 0;
}
