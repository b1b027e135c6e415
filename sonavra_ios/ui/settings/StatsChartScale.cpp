/*
 * Converts word counts per time bucket into the geometry of a bar chart: bars, value marks, date
 * marks and the selected slot. ChartLayout does the arithmetic on its own fields, while
 * StatsChartScale fills those fields from QML properties and a bucket model and hands the results
 * back as variant lists. Each setter stores its value and then calls changed(), whose
 * inputsChanged signal is forwarded as layoutChanged. Results are computed on request from the
 * current fields, so a field must be updated before the signal goes out.
 */
#include "ui/settings/StatsChartScale.h"

#include "ui/state/StatsModels.h"

#include <QFontMetricsF>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace sonavra {

namespace stats {

// Steps by calendar, not by a fixed length: a month from 1 February ends on 1 March, so slots can
// differ in width. If the step gives no valid date, the date comes back unchanged, which makes its
// slot empty.
QDateTime ChartLayout::addUnit(const QDateTime &date, int units) const
{
    QDateTime next;
    switch (unit) {
    case StatsBucketUnitEnum::Month:
        next = date.addMonths(units);
        break;
    case StatsBucketUnitEnum::Week:
        next = date.addDays(7 * units);
        break;
    case StatsBucketUnitEnum::Day:
        next = date.addDays(units);
        break;
    }
    return next.isValid() ? next : date;
}

namespace {

// At least one millisecond, so that xOf() and axisDates() never divide by zero when start and end
// coincide.
double span(const ChartLayout &layout)
{
    return std::max<double>(1, layout.scaleStart().msecsTo(layout.scaleEnd()));
}

} // namespace

double ChartLayout::xOf(const QDateTime &date) const
{
    return double(scaleStart().msecsTo(date)) / span(*this) * plotWidth;
}

// The inverse of xOf() within the plot; an x outside is pulled to the nearest edge. With a plot
// width of zero it returns the start of the scale.
QDateTime ChartLayout::dateAt(double x) const
{
    const double clamped = std::clamp(x, 0.0, std::max(0.0, plotWidth));
    return scaleStart().addMSecs(qint64(clamped / std::max(1.0, plotWidth) * span(*this)));
}

// Rounds a quarter of the largest value up to 1, 2, 2.5, 5 or 10 times a power of ten, then takes
// four such steps. For 900 words the quarter is 225 and the power 100; 250 is the first step that
// reaches it, so the top is 1000. The average takes part too, so it lies within the scale even
// when it exceeds the bars.
double ChartLayout::yTop() const
{
    // At least a word a step, so that no two value marks read the same.
    double largest = std::max(averageWords, 4.0);
    for (const ChartBucket &bucket : buckets)
        largest = std::max(largest, double(bucket.words));
    const double raw = largest / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * magnitude >= raw)
            return m * magnitude * 4;
    }
    return 10 * magnitude * 4;
}

// Y grows downwards, so zero words lie at plotHeight and yTop() lies at 0. The top is at least 4,
// which keeps the division defined.
double ChartLayout::yOf(double words) const
{
    return plotHeight - words / yTop() * plotHeight;
}

QList<ChartBar> ChartLayout::bars() const
{
    QList<ChartBar> out;
    for (const ChartBucket &bucket : buckets) {
        const double x = xOf(bucket.date);
        const double slot = xOf(addUnit(bucket.date)) - x;
        const double y = yOf(double(bucket.words));
        // The bar takes the middle 70 percent of its slot: a slot 20 wide gives a bar 14 wide,
        // starting 3 in. It is kept at least 1 wide so that narrow slots still show something.
        out.append({x + slot * 0.15, std::max(1.0, slot * 0.7), y, plotHeight - y, bucket.date, bucket.words});
    }
    return out;
}

int ChartLayout::bucketAt(const QDateTime &date) const
{
    if (!date.isValid())
        return -1;
    for (int i = 0; i < buckets.size(); ++i) {
        // The slot includes its start but not its end, so a date on the border of two adjoining
        // buckets belongs to the later one.
        if (buckets[i].date <= date && date < addUnit(buckets[i].date))
            return i;
    }
    return -1;
}

QList<ChartMark> ChartLayout::valueMarks(const QLocale &locale) const
{
    QList<ChartMark> out;
    const double step = yTop() / 4;
    // Five marks for four steps, from zero at the bottom to yTop() at the upper edge.
    for (int i = 0; i <= 4; ++i)
        out.append({yOf(step * i), locale.toString(qint64(std::llround(step * i)))});
    return out;
}

QList<QDateTime> ChartLayout::axisDates() const
{
    QList<QDateTime> out;
    const QDateTime start = scaleStart();
    if (!start.isValid() || !domainEnd.isValid())
        return out;
    if (range == StatsRangeEnum::Week || range == StatsRangeEnum::Month) {
        const int every = range == StatsRangeEnum::Week ? 1 : 5;
        // A week is marked daily and a month every fifth day, for example the 1st, 6th and 11th.
        // The size limit ends the loop however far away domainEnd is.
        for (QDateTime d = start; d <= domainEnd && out.size() < 400; d = d.addDays(every))
            out.append(d);
        return out;
    }
    const double unitLength = std::max<qint64>(1, start.msecsTo(addUnit(start)));
    // The first unit's length serves as the measure, and rounding absorbs small differences
    // between units.
    const int units = std::max(1, int(std::lround(span(*this) / unitLength)));
    // Keeps the marks to six at most: 14 units give a step of 3, and so marks at units 0, 3, 6, 9
    // and 12.
    const int every = std::max(1, int(std::ceil(units / 6.0)));
    for (int i = 0; i < units; i += every)
        out.append(addUnit(start, i));
    return out;
}

QString ChartLayout::axisLabel(const QDateTime &date, const QLocale &locale) const
{
    switch (range) {
    case StatsRangeEnum::Week:
        return locale.dayName(date.date().dayOfWeek(), QLocale::NarrowFormat);
    case StatsRangeEnum::Month:
        return QString::number(date.date().day());
    case StatsRangeEnum::AllTime:
        break;
    }
    return locale.toString(date.date(),
                           unit == StatsBucketUnitEnum::Month ? QStringLiteral("MMM yy") : QStringLiteral("MMM d"));
}

// Drops labels that would run past the right edge, then looks for the smallest step at which the
// rest do not collide. Widths come from a callback, so the layout needs no font.
QList<ChartMark> ChartLayout::axisMarks(double width, double inset,
                                        const std::function<double(const QString &)> &labelWidth,
                                        const QLocale &locale) const
{
    struct Candidate
    {
        double x;
        double width;
        QString label;
    };
    QList<Candidate> fitting;
    for (const QDateTime &date : axisDates()) {
        const QString label = axisLabel(date, locale);
        const double x = xOf(date);
        const double w = labelWidth(label);
        if (x + inset + w <= width)
            fitting.append({x, w, label});
    }
    constexpr double gap = 4;
    // Labels 30 wide at x 0, 20, 40 and 60 collide at step 1, since 0 + 30 + 4 is beyond 20. At
    // step 2 they clear 40, leaving the marks at 0 and 40. A step equal to the number of labels
    // leaves one label and nothing to collide with.
    for (qsizetype every = 1; every <= std::max<qsizetype>(1, fitting.size()); ++every) {
        bool fits = true;
        for (qsizetype i = 0; i + every < fitting.size(); i += every) {
            if (fitting[i].x + inset + fitting[i].width + gap > fitting[i + every].x + inset) {
                fits = false;
                break;
            }
        }
        if (fits) {
            QList<ChartMark> out;
            for (qsizetype i = 0; i < fitting.size(); i += every)
                out.append({fitting[i].x, fitting[i].label});
            return out;
        }
    }
    return {};
}

} // namespace stats

StatsChartScale::StatsChartScale(QObject *parent) : QObject(parent)
{
    connect(this, &StatsChartScale::inputsChanged, this, &StatsChartScale::layoutChanged);
}

// An object that is not an item model counts as null and empties the chart.
void StatsChartScale::setBuckets(QObject *object)
{
    auto *model = qobject_cast<QAbstractItemModel *>(object);
    if (model == m_buckets)
        return;
    // The old model's connections must go first, or its later changes would still trigger a
    // reread.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_buckets = model;
    if (model) {
        const auto reread = [this] {
            readBuckets();
            changed();
        };
        m_connections << connect(model, &QAbstractItemModel::modelReset, this, reread)
                      << connect(model, &QAbstractItemModel::rowsInserted, this, reread)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, reread)
                      << connect(model, &QAbstractItemModel::dataChanged, this, reread)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, reread);
    }
    readBuckets();
    changed();
}

// Copies the dates and counts out of the model, so the layout works on its own values and has to
// be refilled whenever the model reports a change.
void StatsChartScale::readBuckets()
{
    m_layout.buckets.clear();
    if (!m_buckets)
        return;
    for (int i = 0; i < m_buckets->rowCount(); ++i) {
        const QModelIndex at = m_buckets->index(i, 0);
        m_layout.buckets.append({at.data(StatsWordBucketsModel::DateRole).toDateTime(),
                                 at.data(StatsWordBucketsModel::WordsRole).toLongLong()});
    }
}

void StatsChartScale::changed()
{
    emit inputsChanged();
}

void StatsChartScale::setAverageWords(double value)
{
    if (value == m_layout.averageWords)
        return;
    m_layout.averageWords = value;
    changed();
}

void StatsChartScale::setRange(int range)
{
    if (range == m_layout.range)
        return;
    // The selection is cleared before changed(), so listeners see the new range and the empty
    // selection together.
    m_layout.range = StatsRangeEnum::Value(range);
    // A new period starts with nothing touched.
    m_selectedDate = {};
    changed();
}

void StatsChartScale::setComponent(int unit)
{
    if (unit == m_layout.unit)
        return;
    m_layout.unit = StatsBucketUnitEnum::Value(unit);
    changed();
}

void StatsChartScale::setDomainStart(const QDateTime &date)
{
    if (date == m_layout.domainStart)
        return;
    m_layout.domainStart = date;
    changed();
}

void StatsChartScale::setDomainEnd(const QDateTime &date)
{
    if (date == m_layout.domainEnd)
        return;
    m_layout.domainEnd = date;
    changed();
}

void StatsChartScale::setPlotWidth(double width)
{
    if (width == m_layout.plotWidth)
        return;
    // Negative sizes are stored as zero, so positions are never scaled by a negative width.
    m_layout.plotWidth = std::max(0.0, width);
    changed();
}

void StatsChartScale::setPlotHeight(double height)
{
    if (height == m_layout.plotHeight)
        return;
    m_layout.plotHeight = std::max(0.0, height);
    changed();
}

void StatsChartScale::setLabelAreaWidth(double width)
{
    if (width == m_labelAreaWidth)
        return;
    m_labelAreaWidth = width;
    changed();
}

void StatsChartScale::setLabelFont(const QFont &font)
{
    if (font == m_labelFont)
        return;
    m_labelFont = font;
    changed();
}

void StatsChartScale::setSelectedDate(const QDateTime &date)
{
    if (date == m_selectedDate)
        return;
    m_selectedDate = date;
    changed();
}

QVariantList StatsChartScale::bars() const
{
    QVariantList out;
    // Bars come out one for each bucket and in the same order, so a bucket index also identifies
    // its bar. With no selection the index is -1, which matches none.
    const int selected = selectedIndex();
    const QList<stats::ChartBar> bars = m_layout.bars();
    for (int i = 0; i < bars.size(); ++i) {
        const stats::ChartBar &bar = bars[i];
        out.append(QVariantMap{{QStringLiteral("x"), bar.x},
                               {QStringLiteral("width"), bar.width},
                               {QStringLiteral("y"), bar.y},
                               {QStringLiteral("height"), bar.height},
                               {QStringLiteral("words"), bar.words},
                               {QStringLiteral("selected"), i == selected}});
    }
    return out;
}

QVariantList StatsChartScale::valueMarks() const
{
    QVariantList out;
    for (const stats::ChartMark &mark : m_layout.valueMarks())
        out.append(QVariantMap{{QStringLiteral("y"), mark.position}, {QStringLiteral("label"), mark.label}});
    return out;
}

QVariantList StatsChartScale::axisMarks() const
{
    const QFontMetricsF metrics(m_labelFont);
    // Until a label area width is set, the plot width is the limit that labels must stay within.
    const double width = m_labelAreaWidth > 0 ? m_labelAreaWidth : m_layout.plotWidth;
    QVariantList out;
    for (const stats::ChartMark &mark :
         m_layout.axisMarks(width, labelInset, [&](const QString &label) { return metrics.horizontalAdvance(label); }))
        out.append(QVariantMap{{QStringLiteral("x"), mark.position}, {QStringLiteral("label"), mark.label}});
    return out;
}

int StatsChartScale::selectedIndex() const
{
    return m_layout.bucketAt(m_selectedDate);
}

// The centre of the selected slot, which is also the centre of its bar, since the margins on both
// sides are equal. It gives 0 without a selection, a value that can also be a real position, so
// selectedIndex() is what tells the two apart.
double StatsChartScale::selectionX() const
{
    const int i = selectedIndex();
    if (i < 0)
        return 0;
    const QDateTime date = m_layout.buckets[i].date;
    const double x = m_layout.xOf(date);
    return x + (m_layout.xOf(m_layout.addUnit(date)) - x) / 2;
}

double StatsChartScale::selectedWords() const
{
    const int i = selectedIndex();
    return i < 0 ? 0 : double(m_layout.buckets[i].words);
}

} // namespace sonavra
