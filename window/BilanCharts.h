#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

#include "record.h"

class QFontMetricsF;
class QPainter;

// The bilan's two charts, each painted by one function on any painter: the
// dialog's widgets on screen, and the PDF or the printer's page.

// One bar of the progress chart: a sitting and its share of exercises solved
// at the first try.
struct ProgressPoint {
  QString Label; // the sitting's day, «15/12»
  int Started = 0;
  int FirstTry = 0;
};

// The last `count` sittings that have exercises, oldest first.
std::vector<ProgressPoint> ProgressOf(const std::vector<Sitting> &history, std::int64_t utcOffset,
                                      int count = 10);

// Where a chart's texts and bars go within `area` for a font's metrics: the
// painting, the widgets' least sizes and the tests all read them.
struct SlipRowPlaces {
  QString Name;
  QRectF NamePlace, Bar, CountPlace;
};
std::vector<SlipRowPlaces> SlipChartPlaces(const QFontMetricsF &metrics, const QRectF &area,
                                           const std::vector<FamilyCount> &families);

struct ProgressPlaces {
  QString Percent;
  QRectF PercentPlace, Bar, LabelPlace;
};
struct ProgressChartLayout {
  QRectF Plot;                        // from 0 (bottom) to 100 % (top)
  std::vector<QString> Scale;         // «0 %», «50 %», «100 %»
  std::vector<QRectF> ScalePlaces;    // each left of its line
  std::vector<ProgressPlaces> Points; // oldest first
};
ProgressChartLayout ProgressChartPlaces(const QFontMetricsF &metrics, const QRectF &area,
                                        const std::vector<ProgressPoint> &points);

// The seven families as horizontal bars, each named on its left with its count
// at its end, in the painter's current font, within `area`.
void PaintSlipChart(QPainter &painter, const QRectF &area,
                    const std::vector<FamilyCount> &families);

// The share solved at the first try of each sitting as a vertical bar from 0
// to 100 %, the percentage above and the day below, within `area`.
void PaintProgressChart(QPainter &painter, const QRectF &area,
                        const std::vector<ProgressPoint> &points);

// What the charts say, as a screen reader reads it: «Règle des signes : 2 ; …».
QString SlipChartText(const std::vector<FamilyCount> &families);
QString ProgressChartText(const std::vector<ProgressPoint> &points);

// The charts on screen, in the widget's font.
class SlipChart final : public QWidget {
public:
  explicit SlipChart(QWidget *parent = nullptr);
  void setFamilies(std::vector<FamilyCount> families);
  const std::vector<FamilyCount> &families() const { return families_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::vector<FamilyCount> families_;
};

class ProgressChart final : public QWidget {
public:
  explicit ProgressChart(QWidget *parent = nullptr);
  void setPoints(std::vector<ProgressPoint> points);
  const std::vector<ProgressPoint> &points() const { return points_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::vector<ProgressPoint> points_;
};
