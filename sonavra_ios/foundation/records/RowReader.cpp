/*
 * Reads typed values out of a database row held as a map from column name to QVariant. Each reader
 * fetches the column through require and then tests the stored type itself, because QVariant's own
 * conversions would quietly turn the text "12" into a number. Failures are thrown as DecodingError
 * with the column as the path.
 */
#include "foundation/records/RowReader.h"

#include "foundation/records/RecordErrors.h"

#include <cmath>

namespace sonavra::row {

namespace {

QVariant require(const QVariantMap &row, const QString &column)
{
    const auto it = row.constFind(column);
    // A null column counts as missing, so both give the same missingKey error.
    if (it == row.constEnd() || it->isNull())
        throw DecodingError(DecodingErrorKind::missingKey, column, QStringLiteral("required column is missing"));
    return *it;
}

[[noreturn]] void wrongType(const QVariant &value, const QString &column, const char *expected)
{
    throw DecodingError(
        DecodingErrorKind::wrongType, column,
        QStringLiteral("expected %1 but found %2").arg(QLatin1String(expected), QLatin1String(value.typeName())));
}

// Bool is not in the list, so requiredInt64 and requiredDouble refuse a boolean.
bool isInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

QString requiredString(const QVariantMap &row, const QString &column)
{
    const QVariant v = require(row, column);
    if (v.typeId() != QMetaType::QString)
        wrongType(v, column, "text");
    return v.toString();
}

qint64 requiredInt64(const QVariantMap &row, const QString &column)
{
    const QVariant v = require(row, column);
    if (isInteger(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // The limit lies just below 2^63, about 9.223e18, beyond which the cast would be
        // undefined. 3.0 gives 3, while 3.5, NaN and 1e19 end in wrongType.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return qint64(d);
    }
    wrongType(v, column, "an integer");
}

double requiredDouble(const QVariantMap &row, const QString &column)
{
    const QVariant v = require(row, column);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || isInteger(v))
        return v.toDouble();
    wrongType(v, column, "a number");
}

bool requiredBool(const QVariantMap &row, const QString &column)
{
    const QVariant v = require(row, column);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Integer columns may stand for booleans, but only as 0 or 1; a 2 is refused.
    if (isInteger(v) && (v.toLongLong() == 0 || v.toLongLong() == 1))
        return v.toLongLong() == 1;
    wrongType(v, column, "a boolean");
}

} // namespace sonavra::row
