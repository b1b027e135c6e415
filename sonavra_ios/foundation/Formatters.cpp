/*
 * Turns dates and processing times into text, leaning on ICU for the localized forms and on Qt for
 * storage keys. Durations are rounded here in integer arithmetic before ICU sees them, so that
 * splitting into units and rounding cannot disagree. The helpers convert between Qt and ICU types
 * and handle ICU's ownership rules. ICU failures do not throw: dates fall back to Qt's short
 * format and durations to an empty string.
 */
#include "foundation/Formatters.h"

#include <unicode/datefmt.h>
#include <unicode/decimfmt.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace sonavra {

namespace {

icu::Locale icuLocale(const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    // A tag ICU cannot parse gives ICU's default locale instead of an error.
    return U_SUCCESS(status) ? result : icu::Locale::getDefault();
}

QString fromIcu(const icu::UnicodeString &text)
{
    // Both sides hold UTF-16, so no conversion is needed. The length is passed because getBuffer()
    // does not promise a terminating zero; QString copies the characters, so the ICU string may go
    // away.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

UDate toUDate(const QDateTime &dateTime)
{
    return UDate(dateTime.toMSecsSinceEpoch());
}

QString formatDate(const QDateTime &dateTime, const QLocale &locale, icu::DateFormat::EStyle date,
                   icu::DateFormat::EStyle time)
{
    std::unique_ptr<icu::DateFormat> format(
        time == icu::DateFormat::kNone ? icu::DateFormat::createDateInstance(date, icuLocale(locale))
                                       : icu::DateFormat::createDateTimeInstance(date, time, icuLocale(locale)));
    // The ICU factories return null on failure, for instance when locale data is missing.
    if (!format)
        return QLocale(locale).toString(dateTime, QLocale::ShortFormat);
    icu::UnicodeString out;
    format->format(toUDate(dateTime), out);
    return fromIcu(out);
}

// Rounds numerator / divisor to the nearest integer, ties to even.
std::int64_t roundHalfEven(std::int64_t numerator, std::int64_t divisor)
{
    // Expects a numerator of zero or more and a positive divisor. Comparing twice the remainder
    // with the divisor avoids fractions: 61500 / 1000 gives quotient 61 and 2 * 500 == 1000, a
    // tie, and 61 is odd, so the result is 62; 60500 ties at 60, which is even and stays.
    const std::int64_t quotient = numerator / divisor;
    const std::int64_t twiceRemainder = 2 * (numerator % divisor);
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

QString formatMeasures(const std::vector<std::pair<double, icu::MeasureUnit *>> &parts, const QLocale &locale,
                       int fractionDigits)
{
    // ICU calls return at once when status already holds a failure, so one status is passed
    // through all steps and checked at the end.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = icuLocale(locale);
    icu::NumberFormat *number = icu::NumberFormat::createInstance(where, status);
    if (U_SUCCESS(status) && number) {
        number->setMinimumFractionDigits(fractionDigits);
        number->setMaximumFractionDigits(fractionDigits);
        number->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
        number->setGroupingUsed(false);
    }
    // The format adopts the number formatter and deletes it, so it must not be freed here.
    icu::MeasureFormat format(where, UMEASFMT_WIDTH_NARROW, number, status);
    std::vector<icu::Measure> measures;
    measures.reserve(parts.size());
    for (const auto &[value, unit] : parts)
        measures.emplace_back(icu::Formattable(value), unit, status);
    icu::UnicodeString out;
    icu::FieldPosition position;
    format.formatMeasures(measures.data(), int32_t(measures.size()), out, position, status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(out);
}

} // namespace

QString DateFormatter::dayKey(const QDateTime &dateTime)
{
    // The day is the local one, so the same instant can give different keys in different time
    // zones.
    return dateTime.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateFormatter::mediumDate(const QDateTime &dateTime, const QLocale &locale)
{
    return formatDate(dateTime, locale, icu::DateFormat::kMedium, icu::DateFormat::kNone);
}

QString DateFormatter::mediumDateTime(const QDateTime &dateTime, const QLocale &locale)
{
    return formatDate(dateTime, locale, icu::DateFormat::kMedium, icu::DateFormat::kShort);
}

QString formatMilliseconds(std::int64_t ms, const QLocale &locale)
{
    if (ms <= 999)
        return QString::number(ms) + QStringLiteral("ms");
    UErrorCode status = U_ZERO_ERROR;
    std::vector<std::pair<double, icu::MeasureUnit *>> parts;
    // MeasureUnit::create* hands over ownership to the Measure made from it.
    if (ms < 60000) {
        // Rounding to whole tenths first settles ties exactly: 1250 ms is 12.5 tenths, which
        // becomes 12 and prints as 1.2 seconds. Passing 1.25 on would leave the rounding to ICU.
        const double tenths = double(roundHalfEven(ms, 100));
        parts.emplace_back(tenths / 10.0, icu::MeasureUnit::createSecond(status));
        return formatMeasures(parts, locale, 1);
    }
    if (ms < 3600000) {
        // The unit is chosen from the unrounded value, so 3599999 rounds to 3600 seconds and shows
        // as 60 minutes, not as one hour.
        const std::int64_t seconds = roundHalfEven(ms, 1000);
        const std::int64_t m = seconds / 60, s = seconds % 60;
        parts.emplace_back(double(m), icu::MeasureUnit::createMinute(status));
        if (s != 0)
            parts.emplace_back(double(s), icu::MeasureUnit::createSecond(status));
        return formatMeasures(parts, locale, 0);
    }
    // Seconds are rounded into the minutes before the split, so a carry reaches the hours: 7199999
    // becomes 120 minutes, then 2 hours with the zero minutes left out.
    const std::int64_t minutes = roundHalfEven(ms, 60000);
    const std::int64_t h = minutes / 60, m = minutes % 60;
    parts.emplace_back(double(h), icu::MeasureUnit::createHour(status));
    if (m != 0)
        parts.emplace_back(double(m), icu::MeasureUnit::createMinute(status));
    return formatMeasures(parts, locale, 0);
}

bool ProcessInfo::isRunningForPreviews()
{
    return qEnvironmentVariable(kPreviewVariable) == QLatin1String("1");
}

} // namespace sonavra
