/*
 * Draws two bar charts, slips by family and first-try successes by sitting, on a widget or on any
 * other paint device. For each chart, one function computes the places from font metrics and an
 * area, a second paints them, and a third gives the same figures as text. SlipChart and
 * ProgressChart keep their data, call the painting functions from paintEvent and use the text as
 * their accessible description. The size hints repeat the widths used in placing, so the two have
 * to change together.
 */
#include "BilanCharts.h"
#include "ReportPages.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSlipBar(0x3b, 0x6e, 0xa5);
const QColor kProgressBar(0x4a, 0x8f, 0x4a);

} // namespace

// Walks from the newest sitting back, skips those without exercises, and stops once it has `count`
// points; the final reverse puts them oldest first. With count 2 and sittings A, B, C (empty), D,
// it takes D and B, and returns B, D.
std::vector<ProgressPoint> ProgressOf(const std::vector<Sitting> &history, std::int64_t utcOffset,
                                      int count) {
  std::vector<ProgressPoint> points;
  for (auto sitting = history.rbegin(); sitting != history.rend(); ++sitting) {
    if (int(points.size()) >= count)
      break;
    if (sitting->Exercises.empty())
      continue;
    const Summary summary = Summarize(sitting->Exercises);
    // «15/12/2026 19:45» -> «15/12»
    const QString day = Text(DateText(sitting->Started, utcOffset)).left(5);
    points.push_back({day, summary.All.Started, summary.All.FirstTry});
  }
  std::reverse(points.begin(), points.end());
  return points;
}

// Each family gets a row of equal height: its name, its bar, then its count right after the bar's
// end. In an area 400 wide from 0, with names 100, characters 8 and «000» 24 wide, bars start at
// 108 and have 260 at most; counts of 10 and 5 give bars of 260 and 130.
std::vector<SlipRowPlaces> SlipChartPlaces(const QFontMetricsF &metrics, const QRectF &area,
                                           const std::vector<FamilyCount> &families) {
  std::vector<SlipRowPlaces> places;
  if (families.empty())
    return places;
  double nameWidth = 0;
  int most = 0;
  for (const FamilyCount &family : families) {
    nameWidth = std::max(nameWidth, metrics.horizontalAdvance(Text(FamilyName(family.Family))));
    most = std::max(most, family.Count);
  }
  const double gap = metrics.averageCharWidth();
  const double countWidth = metrics.horizontalAdvance(QStringLiteral("000"));
  const double barLeft = area.left() + nameWidth + gap;
  // In an area too narrow for the names and counts, the bars get no room rather than a negative
  // width.
  const double barSpace = std::max(0.0, area.right() - barLeft - gap - countWidth);
  const double rowHeight = area.height() / double(families.size());
  // Seven tenths of the row keeps neighbouring bars apart; the limit of one line's height keeps a
  // chart of few families from having very thick ones.
  const double barHeight = std::min(rowHeight * 0.7, metrics.height());
  for (std::size_t k = 0; k < families.size(); ++k) {
    const FamilyCount &family = families[k];
    const QRectF row(area.left(), area.top() + k * rowHeight, area.width(), rowHeight);
    // When all the counts are 0 there is nothing to scale by, and the test avoids dividing by
    // zero. The product is computed in double before the division, so no fraction is lost.
    double length = most > 0 ? barSpace * family.Count / most : 0;
    // A family with few slips beside a very frequent one still gets a bar one unit long, so that
    // it differs from a count of 0.
    if (family.Count > 0)
      length = std::max(length, 1.0);
    places.push_back(
        {Text(FamilyName(family.Family)), QRectF(row.left(), row.top(), nameWidth, rowHeight),
         QRectF(barLeft, row.center().y() - barHeight / 2, length, barHeight),
         QRectF(barLeft + length + gap / 2, row.top(), countWidth + gap / 2, rowHeight)});
  }
  return places;
}

void PaintSlipChart(QPainter &painter, const QRectF &area,
                    const std::vector<FamilyCount> &families) {
  if (families.empty())
    return;
  painter.save();
  // The metrics are taken for the painter's own device, as a printer's resolution differs from the
  // screen's; the places then fit the text as it is drawn.
  const QFontMetricsF metrics(painter.font(), painter.device());
  const std::vector<SlipRowPlaces> places = SlipChartPlaces(metrics, area, families);
  for (std::size_t k = 0; k < families.size(); ++k) {
    const SlipRowPlaces &place = places[k];
    painter.setPen(Qt::black);
    painter.drawText(place.NamePlace, Qt::AlignRight | Qt::AlignVCenter, place.Name);
    // A count of 0 draws no bar, but its name and «0» are still written.
    if (place.Bar.width() > 0)
      painter.fillRect(place.Bar, kSlipBar);
    painter.drawText(place.CountPlace, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(families[k].Count));
  }
  // The bars' base line.
  const double barLeft = places.front().Bar.left();
  // A pen of width 0 is cosmetic: one device pixel wide whatever the painter's scale.
  painter.setPen(QPen(Qt::darkGray, 0));
  painter.drawLine(QPointF(barLeft, area.top()), QPointF(barLeft, area.bottom()));
  painter.restore();
}

ProgressChartLayout ProgressChartPlaces(const QFontMetricsF &metrics, const QRectF &area,
                                        const std::vector<ProgressPoint> &points) {
  ProgressChartLayout layout;
  const double line = metrics.height();
  // «100 %» is the widest label of the scale. A quarter of a line of the extra room separates the
  // labels from the plot.
  const double axisWidth = metrics.horizontalAdvance(QStringLiteral("100 %")) + line / 2;
  // A line above the bars for the highest percentage, one under them for the days.
  layout.Plot = QRectF(area.left() + axisWidth, area.top() + line, area.width() - axisWidth,
                       std::max(0.0, area.height() - 2 * line));
  const QRectF &plot = layout.Plot;
  // The order from 0 up matters to PaintProgressChart, which draws a dotted line for every entry
  // but the first, the plot's base having its own line.
  for (int percent : {0, 50, 100}) {
    const double y = plot.bottom() - plot.height() * percent / 100.0;
    layout.Scale.push_back(QStringLiteral("%1 %").arg(percent));
    layout.ScalePlaces.push_back(QRectF(area.left(), y - line / 2, axisWidth - line / 4, line));
  }
  // Returning here also avoids dividing the width by zero points; the scale is already placed.
  if (points.empty())
    return layout;
  const double slot = plot.width() / double(points.size());
  const double barWidth = std::min(slot * 0.6, 3 * line);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const ProgressPoint &point = points[k];
    const int percent = Percent(point.FirstTry, point.Started);
    const double centre = plot.left() + (k + 0.5) * slot;
    const double height = plot.height() * percent / 100.0;
    const QRectF bar(centre - barWidth / 2, plot.bottom() - height, barWidth, height);
    // The percentage sits one line high on top of its bar. At 100 % the bar fills the plot, and
    // the text takes the line reserved above it.
    layout.Points.push_back({QStringLiteral("%1 %").arg(percent),
                             QRectF(centre - slot / 2, bar.top() - line, slot, line), bar,
                             QRectF(centre - slot / 2, plot.bottom(), slot, line)});
  }
  return layout;
}

// Without points it writes a sentence in place of the whole chart, scale included; both ways out
// restore the painter, so the caller's pen is unchanged.
void PaintProgressChart(QPainter &painter, const QRectF &area,
                        const std::vector<ProgressPoint> &points) {
  painter.save();
  const QFontMetricsF metrics(painter.font(), painter.device());
  painter.setPen(Qt::black);
  if (points.empty()) {
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Pas encore d'exercice enregistré."));
    painter.restore();
    return;
  }
  const ProgressChartLayout layout = ProgressChartPlaces(metrics, area, points);
  const QRectF &plot = layout.Plot;
  // The scale, with a dotted line at 50 and 100 %.
  for (std::size_t k = 0; k < layout.Scale.size(); ++k) {
    painter.setPen(Qt::black);
    painter.drawText(layout.ScalePlaces[k], Qt::AlignRight | Qt::AlignVCenter, layout.Scale[k]);
    // The line's height is taken from the centre of the label's place, so the two stay level.
    const double y = layout.ScalePlaces[k].center().y();
    if (k > 0) {
      painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
      painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
  }
  painter.setPen(QPen(Qt::darkGray, 0));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  for (std::size_t k = 0; k < points.size(); ++k) {
    const ProgressPlaces &place = layout.Points[k];
    if (place.Bar.height() > 0)
      painter.fillRect(place.Bar, kProgressBar);
    painter.setPen(Qt::black);
    painter.drawText(place.PercentPlace, Qt::AlignHCenter | Qt::AlignBottom, place.Percent);
    painter.drawText(place.LabelPlace, Qt::AlignHCenter | Qt::AlignTop, points[k].Label);
  }
  painter.restore();
}

// Gives for instance «Name : 3 ; Other : 1», and an empty string when there are no families.
QString SlipChartText(const std::vector<FamilyCount> &families) {
  QStringList parts;
  for (const FamilyCount &family : families)
    parts << QStringLiteral("%1 : %2").arg(Text(FamilyName(family.Family))).arg(family.Count);
  return parts.join(QStringLiteral(" ; "));
}

QString ProgressChartText(const std::vector<ProgressPoint> &points) {
  QStringList parts;
  for (const ProgressPoint &point : points)
    parts
        << QStringLiteral("%1 : %2 %").arg(point.Label).arg(Percent(point.FirstTry, point.Started));
  return parts.join(QStringLiteral(" ; "));
}

SlipChart::SlipChart(QWidget *parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Fautes par famille"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The bars mean nothing to a screen reader, so the figures are also set as a description each time
// they change.
void SlipChart::setFamilies(std::vector<FamilyCount> families) {
  families_ = std::move(families);
  setAccessibleDescription(SlipChartText(families_));
  updateGeometry();
  update();
}

QSize SlipChart::sizeHint() const {
  const QFontMetrics metrics(font());
  return minimumSizeHint().expandedTo(
      {metrics.averageCharWidth() * 48, int(kSlipFamilies * metrics.height() * 1.4)});
}

// Every family's whole name, a bar of a few characters and its count, each
// row a line high.
QSize SlipChart::minimumSizeHint() const {
  const QFontMetricsF metrics(font());
  double nameWidth = 0;
  // Measures all the families, not just those in families_, so the minimum size does not change
  // with the pupil's slips.
  for (int family = 0; family < kSlipFamilies; ++family)
    nameWidth =
        std::max(nameWidth, metrics.horizontalAdvance(Text(FamilyName(SlipFamily(family)))));
  const double width =
      nameWidth + 8 * metrics.averageCharWidth() + metrics.horizontalAdvance(QStringLiteral("000"));
  // Rounded up, with one more unit in width, so that turning a fractional width into an int never
  // clips the text.
  return {int(std::ceil(width)) + 1, int(std::ceil(kSlipFamilies * metrics.height() * 1.05))};
}

void SlipChart::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintSlipChart(painter, QRectF(rect()), families_);
}

ProgressChart::ProgressChart(QWidget *parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Réussis du premier coup, séance par séance"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// updateGeometry is needed here because the minimum width grows with the number of points; without
// it the layout would keep the old width and squeeze the slots.
void ProgressChart::setPoints(std::vector<ProgressPoint> points) {
  points_ = std::move(points);
  setAccessibleDescription(ProgressChartText(points_));
  updateGeometry();
  update();
}

QSize ProgressChart::sizeHint() const {
  const QFontMetrics metrics(font());
  return minimumSizeHint().expandedTo({metrics.averageCharWidth() * 48, metrics.height() * 7});
}

// The scale, and for as many sittings as the chart shows a slot as wide as
// «100 %» and a day with some room between them; bars a few lines high.
QSize ProgressChart::minimumSizeHint() const {
  const QFontMetricsF metrics(font());
  const double line = metrics.height();
  // The same formula as in ProgressChartPlaces; if only one is changed, the slots counted here no
  // longer fit the plot.
  const double axisWidth = metrics.horizontalAdvance(QStringLiteral("100 %")) + line / 2;
  const double slot = std::max(metrics.horizontalAdvance(QStringLiteral("100 %")),
                               metrics.horizontalAdvance(QStringLiteral("00/00"))) +
                      2 * metrics.averageCharWidth();
  // An empty chart still counts one slot. Of the five lines of height, one is for the percentages,
  // one for the days, and three are left for the bars.
  const int shown = std::max<int>(int(points_.size()), 1);
  return {int(std::ceil(axisWidth + shown * slot)) + 1, int(std::ceil(line * 5))};
}

void ProgressChart::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  PaintProgressChart(painter, QRectF(rect()), points_);
}
