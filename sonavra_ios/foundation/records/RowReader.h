#pragma once

#include <QString>
#include <QVariantMap>

// Strict reading of database result rows keyed by column name, with the same errors as the
// JSON decoding of the records (DecodingError naming the column).
namespace sonavra::row {

QString requiredString(const QVariantMap &row, const QString &column);
qint64 requiredInt64(const QVariantMap &row, const QString &column);
double requiredDouble(const QVariantMap &row, const QString &column);
// A boolean, or the integer 0 or 1.
bool requiredBool(const QVariantMap &row, const QString &column);

} // namespace sonavra::row
