/*
 * Moves JSON between bytes, values and files. Reading loads the whole file and parses it, and a
 * parse failure is rethrown with the file's path. Writing serialises the value and hands the bytes
 * to a QSaveFile.
 */
#include "foundation/records/JsonFile.h"

#include "foundation/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

namespace sonavra::json {

QJsonValue parse(const QByteArray &bytes)
{
    // Wrapping accepts bare values too; the document parser only takes objects and arrays.
    QByteArray wrapped;
    wrapped.reserve(bytes.size() + 2);
    wrapped.append('[').append(bytes).append(']');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    // Empty input becomes "[]" with no element and "1,2" becomes two elements; both parse without
    // an error, so the count has to be checked as well.
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw DecodingError(DecodingErrorKind::notJson, {},
                            error.error != QJsonParseError::NoError ? QStringLiteral("not valid JSON (%1 at byte %2)")
                                                                          .arg(error.errorString())
                                                                          .arg(qMax(0, error.offset - 1))
                                                                    : QStringLiteral("not valid JSON"));
    return doc.array().at(0);
}

QByteArray serialize(const QJsonValue &value, FileFormat format)
{
    const auto jsonFormat = format == FileFormat::pretty ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(jsonFormat);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(jsonFormat);
    // A bare value is written as a one-element array. The compact form ends without a line break,
    // so the first and last bytes are the brackets to cut off.
    QByteArray inner = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return inner.mid(1, inner.size() - 2);
}

QJsonValue readFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw RecordFileError(RecordFileErrorKind::unreadable, path, QStringLiteral("it is a folder"));
    if (!file.open(QIODevice::ReadOnly))
        throw RecordFileError(RecordFileErrorKind::unreadable, path, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so the error state is checked before the
    // bytes are parsed.
    if (file.error() != QFileDevice::NoError)
        throw RecordFileError(RecordFileErrorKind::unreadable, path, file.errorString());
    try {
        return parse(bytes);
    } catch (const DecodingError &error) {
        throw RecordFileError(path, error);
    }
}

void writeFile(const QString &path, const QJsonValue &value, FileFormat format)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw RecordFileError(RecordFileErrorKind::unwritable, path, file.errorString());
    const QByteArray bytes = serialize(value, format);
    if (!writeWhole(file, bytes))
        throw RecordFileError(RecordFileErrorKind::unwritable, path, file.errorString());
}

} // namespace sonavra::json
