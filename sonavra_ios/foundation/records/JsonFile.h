#pragma once

#include "foundation/records/RecordErrors.h"

#include <QJsonValue>
#include <QString>

#include <functional>

namespace sonavra::json {

enum class FileFormat {
    compact,
    pretty, // indented; object keys are always written sorted
};

// Parses the bytes of a JSON document (an object, an array or a bare value); throws
// DecodingError of kind notJson.
QJsonValue parse(const QByteArray &bytes);
QByteArray serialize(const QJsonValue &value, FileFormat format);

// Reads and parses a JSON file; throws RecordFileError naming the file.
QJsonValue readFile(const QString &path);

// Reads a file and decodes it with `decode`; a DecodingError becomes a RecordFileError
// naming the file. The file is only read.
template <typename T>
T decodeFile(const QString &path, const std::function<T(const QJsonValue &)> &decode)
{
    const QJsonValue value = readFile(path);
    try {
        return decode(value);
    } catch (const DecodingError &error) {
        throw RecordFileError(path, error);
    }
}

// Writes atomically (a temporary file renamed over the old one); throws RecordFileError.
void writeFile(const QString &path, const QJsonValue &value, FileFormat format);

} // namespace sonavra::json
