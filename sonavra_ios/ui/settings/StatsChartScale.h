#pragma once

#include "ui/state/StateEnums.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

namespace stats {

struct ChartBucket
{
    QDateTime date; // start of the bucket
    qint64 words = 0;
};

// One bar of the chart in plot coordinates (origin top left, y downwards).
struct ChartBar
{
    double x = 0;
    double width = 0;
    double y = 0;
    double height = 0;
    QDateTime date;
    qint64 words = 0;
};

struct ChartMark
{
    double position = 0; // x of a date mark, y of a value mark
    QString label;
};

// The word chart's geometry: an x scale from the first bucket's start to one unit past the
// last date of the domain, bars on 70 % of their slot, a y scale up to a round top with four
// steps, and the x marks of the period. Pure: the same inputs always give the same layout.
class ChartLayout
{
public:
    QList<ChartBucket> buckets; // oldest first
    double averageWords = 0;
    StatsRangeEnum::Value range = StatsRangeEnum::Week;
    StatsBucketUnitEnum::Value unit = StatsBucketUnitEnum::Day;
    QDateTime domainStart;
    QDateTime domainEnd;
    double plotWidth = 0;
    double plotHeight = 0;

    // The date one unit after `date` (the date itself when that cannot be formed).
    QDateTime addUnit(const QDateTime &date, int units = 1) const;
    QDateTime scaleStart() const { return domainStart; }
    QDateTime scaleEnd() const { return addUnit(domainEnd); }
    double xOf(const QDateTime &date) const;
    // The date under a point of the plot, clamped into the scale.
    QDateTime dateAt(double x) const;
    // 1, 2, 2.5 or 5 times a power of ten, times four, at or above the largest value shown
    // (and at least 4).
    double yTop() const;
    double yOf(double words) const;
    bool showsAverage() const { return averageWords > 0 && buckets.size() >= 2; }
    QList<ChartBar> bars() const;
    // The bucket whose unit holds `date`; -1 for none (an empty slot, or no date).
    int bucketAt(const QDateTime &date) const;
    // The five value marks from 0 to the top, labelled in the locale's integer format.
    QList<ChartMark> valueMarks(const QLocale &locale = QLocale()) const;
    // The dates the x axis marks: every day of a week, every fifth day of a month, about six
    // over all time.
    QList<QDateTime> axisDates() const;
    QString axisLabel(const QDateTime &date, const QLocale &locale = QLocale()) const;
    // The axis marks whose labels fit: a label starts `labelInset` right of its mark and must
    // end inside `width` (the plot and its value axis) and before the next label begins;
    // marks are thinned evenly until they do. `labelWidth` measures a label.
    QList<ChartMark> axisMarks(double width, double labelInset,
                               const std::function<double(const QString &)> &labelWidth,
                               const QLocale &locale = QLocale()) const;
};

} // namespace stats

// The word chart's layout for QML: the inputs as properties (the bucket model is read, never
// copied into the screen), the bars, marks and selection as results.
class StatsChartScale : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *buckets READ buckets WRITE setBuckets NOTIFY inputsChanged)
    Q_PROPERTY(double averageWords READ averageWords WRITE setAverageWords NOTIFY inputsChanged)
    Q_PROPERTY(int range READ range WRITE setRange NOTIFY inputsChanged)
    Q_PROPERTY(int component READ component WRITE setComponent NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime domainStart READ domainStart WRITE setDomainStart NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime domainEnd READ domainEnd WRITE setDomainEnd NOTIFY inputsChanged)
    Q_PROPERTY(double plotWidth READ plotWidth WRITE setPlotWidth NOTIFY inputsChanged)
    Q_PROPERTY(double plotHeight READ plotHeight WRITE setPlotHeight NOTIFY inputsChanged)
    // The width the x labels may use (the plot and the value axis beside it).
    Q_PROPERTY(double labelAreaWidth READ labelAreaWidth WRITE setLabelAreaWidth NOTIFY inputsChanged)
    Q_PROPERTY(QFont labelFont READ labelFont WRITE setLabelFont NOTIFY inputsChanged)
    // The touched date; an invalid date for none.
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE setSelectedDate NOTIFY inputsChanged)

    Q_PROPERTY(QVariantList bars READ bars NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList valueMarks READ valueMarks NOTIFY layoutChanged)
    Q_PROPERTY(QVariantList axisMarks READ axisMarks NOTIFY layoutChanged)
    Q_PROPERTY(bool showsAverage READ showsAverage NOTIFY layoutChanged)
    Q_PROPERTY(double averageY READ averageY NOTIFY layoutChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY layoutChanged)
    // The middle of the selected bucket's slot, and its words.
    Q_PROPERTY(double selectionX READ selectionX NOTIFY layoutChanged)
    Q_PROPERTY(double selectedWords READ selectedWords NOTIFY layoutChanged)

public:
    static constexpr double labelInset = 2;

    explicit StatsChartScale(QObject *parent = nullptr);

    QObject *buckets() const { return m_buckets; }
    // A list model; anything else counts as no buckets.
    void setBuckets(QObject *model);
    double averageWords() const { return m_layout.averageWords; }
    void setAverageWords(double value);
    int range() const { return m_layout.range; }
    void setRange(int range);
    int component() const { return m_layout.unit; }
    void setComponent(int unit);
    QDateTime domainStart() const { return m_layout.domainStart; }
    void setDomainStart(const QDateTime &date);
    QDateTime domainEnd() const { return m_layout.domainEnd; }
    void setDomainEnd(const QDateTime &date);
    double plotWidth() const { return m_layout.plotWidth; }
    void setPlotWidth(double width);
    double plotHeight() const { return m_layout.plotHeight; }
    void setPlotHeight(double height);
    double labelAreaWidth() const { return m_labelAreaWidth; }
    void setLabelAreaWidth(double width);
    QFont labelFont() const { return m_labelFont; }
    void setLabelFont(const QFont &font);
    QDateTime selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QDateTime &date);

    QVariantList bars() const;
    QVariantList valueMarks() const;
    QVariantList axisMarks() const;
    bool showsAverage() const { return m_layout.showsAverage(); }
    double averageY() const { return m_layout.yOf(m_layout.averageWords); }
    int selectedIndex() const;
    double selectionX() const;
    double selectedWords() const;

    Q_INVOKABLE QDateTime dateAt(double x) const { return m_layout.dateAt(x); }

signals:
    void inputsChanged();
    void layoutChanged();

private:
    void readBuckets();
    void changed();

    QPointer<QAbstractItemModel> m_buckets;
    QList<QMetaObject::Connection> m_connections;
    stats::ChartLayout m_layout;
    double m_labelAreaWidth = 0;
    QFont m_labelFont;
    QDateTime m_selectedDate;
};

} // namespace sonavra
