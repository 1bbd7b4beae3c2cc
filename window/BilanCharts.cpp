/*
 * Works out the progress figures and draws the bilan's two bar charts. Sizes come from the metrics
 * of the painter's font on its own device, so the proportions hold on a screen as on a page. The
 * widgets keep a copy of their data: a setter replaces it, puts the same numbers into words for
 * screen readers and asks for a repaint, which calls the shared painting function. The progress
 * bars and their text go through the same rounding, so they agree.
 */
#include "BilanCharts.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The length is passed because a string_view need not end with a zero.
QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

const QColor kSlipBar(0x3b, 0x6e, 0xa5);
const QColor kProgressBar(0x4a, 0x8f, 0x4a);

// Rounds to the nearest whole number, 2 of 3 giving 67; a whole of 0 gives 0 instead of dividing
// by it.
int Percent(int part, int whole) {
  return whole > 0 ? qRound(100.0 * part / whole) : 0;
}

} // namespace

std::vector<ProgressPoint> ProgressOf(const std::vector<Sitting> &history, std::int64_t utcOffset,
                                      int count) {
  std::vector<ProgressPoint> points;
  // Walks back from the newest sitting so as to stop once enough are found, then reverses. With a
  // count of 2 and sittings A, B (empty), C, D, it collects D, C and returns C, D.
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

void PaintSlipChart(QPainter &painter, const QRectF &area,
                    const std::vector<FamilyCount> &families) {
  if (families.empty())
    return;
  painter.save();
  // The device matters: a printer has far more dots per inch than a screen, and the text is
  // measured in its units.
  const QFontMetricsF metrics(painter.font(), painter.device());
  double nameWidth = 0;
  int most = 0;
  // The longest name sets the width of the left column, and the largest count the scale of the
  // bars.
  for (const FamilyCount &family : families) {
    nameWidth = std::max(nameWidth, metrics.horizontalAdvance(Text(FamilyName(family.Family))));
    most = std::max(most, family.Count);
  }
  const double gap = metrics.averageCharWidth();
  const double countWidth = metrics.horizontalAdvance(QStringLiteral("000"));
  const double barLeft = area.left() + nameWidth + gap;
  // What remains after the names, two gaps and a three-digit count; never negative in a narrow
  // area.
  const double barSpace = std::max(0.0, area.right() - barLeft - gap - countWidth);
  const double rowHeight = area.height() / double(families.size());
  // In tall rows the bar stays no higher than the text beside it.
  const double barHeight = std::min(rowHeight * 0.7, metrics.height());
  for (std::size_t k = 0; k < families.size(); ++k) {
    const FamilyCount &family = families[k];
    const QRectF row(area.left(), area.top() + k * rowHeight, area.width(), rowHeight);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(row.left(), row.top(), nameWidth, rowHeight),
                     Qt::AlignRight | Qt::AlignVCenter, Text(FamilyName(family.Family)));
    // The largest count fills the space: with 200 units, counts of 4 and 1 give bars of 200 and
    // 50. If all are 0 there is no bar, just the figure.
    const double length = most > 0 ? barSpace * family.Count / most : 0;
    if (length > 0) {
      // At least one unit wide, so that a small share still shows.
      painter.fillRect(
          QRectF(barLeft, row.center().y() - barHeight / 2, std::max(length, 1.0), barHeight),
          kSlipBar);
    }
    painter.drawText(QRectF(barLeft + length + gap / 2, row.top(), countWidth + gap, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(family.Count));
  }
  // The bars' base line.
  painter.setPen(QPen(Qt::darkGray, 0));
  painter.drawLine(QPointF(barLeft, area.top()), QPointF(barLeft, area.bottom()));
  painter.restore();
}

void PaintProgressChart(QPainter &painter, const QRectF &area,
                        const std::vector<ProgressPoint> &points) {
  painter.save();
  const QFontMetricsF metrics(painter.font(), painter.device());
  painter.setPen(Qt::black);
  if (points.empty()) {
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Pas encore d'exercice enregistré."));
    // This early return must undo the save above as well.
    painter.restore();
    return;
  }
  const double line = metrics.height();
  const double axisWidth = metrics.horizontalAdvance(QStringLiteral("100 %")) + line / 2;
  // One line is kept above for the percentage over a full bar and one below for the days: an area
  // 140 high with lines of 20 leaves a plot of 100.
  const QRectF plot(area.left() + axisWidth, area.top() + line, area.width() - axisWidth,
                    std::max(0.0, area.height() - 2 * line));
  // The scale: 0 and 100 %, with a dotted line at the top.
  painter.drawText(QRectF(area.left(), plot.bottom() - line / 2, axisWidth - line / 4, line),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0 %"));
  painter.drawText(QRectF(area.left(), plot.top() - line / 2, axisWidth - line / 4, line),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("100 %"));
  // A pen of width 0 is cosmetic: one pixel wide whatever the painter's scale.
  painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
  painter.drawLine(plot.topLeft(), plot.topRight());
  painter.setPen(QPen(Qt::darkGray, 0));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());

  // Not a division by zero: the empty case has returned above.
  const double slot = plot.width() / double(points.size());
  // The cap of three lines keeps a lone sitting from filling the whole plot with its bar.
  const double barWidth = std::min(slot * 0.6, 3 * line);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const ProgressPoint &point = points[k];
    const int percent = Percent(point.FirstTry, point.Started);
    // Middle of the slot: four points over a width of 400 stand at 50, 150, 250 and 350.
    const double centre = plot.left() + (k + 0.5) * slot;
    // Uses the rounded percentage, so the bar matches the figure written above it.
    const double height = plot.height() * percent / 100.0;
    // The y axis points down, so the top is the base line minus the height; at 0 % the figure sits
    // on the base line.
    const QRectF bar(centre - barWidth / 2, plot.bottom() - height, barWidth, height);
    if (height > 0)
      painter.fillRect(bar, kProgressBar);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(centre - slot / 2, bar.top() - line, slot, line),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("%1 %").arg(percent));
    painter.drawText(QRectF(centre - slot / 2, plot.bottom(), slot, line),
                     Qt::AlignHCenter | Qt::AlignTop, point.Label);
  }
  painter.restore();
}

QString SlipChartText(const std::vector<FamilyCount> &families) {
  QStringList parts;
  for (const FamilyCount &family : families)
    parts << QStringLiteral("%1 : %2").arg(Text(FamilyName(family.Family))).arg(family.Count);
  return parts.join(QStringLiteral(" ; "));
}

// A sitting with 2 of 3 solved at the first try reads «15/12 : 67 %».
QString ProgressChartText(const std::vector<ProgressPoint> &points) {
  QStringList parts;
  for (const ProgressPoint &point : points)
    parts
        << QStringLiteral("%1 : %2 %").arg(point.Label).arg(Percent(point.FirstTry, point.Started));
  return parts.join(QStringLiteral(" ; "));
}

SlipChart::SlipChart(QWidget *parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Fautes par famille"));
  // With Minimum, the layout may stretch the chart but not press it below its size hint.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void SlipChart::setFamilies(std::vector<FamilyCount> families) {
  families_ = std::move(families);
  // The chart is painted, not made of labels, so this text is what a screen reader gets from it.
  setAccessibleDescription(SlipChartText(families_));
  updateGeometry();
  update();
}

QSize SlipChart::sizeHint() const {
  const QFontMetrics metrics(font());
  // With rows of 1.4 lines, the 0.7 share in PaintSlipChart makes bars about one line high.
  return {metrics.averageCharWidth() * 48, int(kSlipFamilies * metrics.height() * 1.4)};
}

void SlipChart::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintSlipChart(painter, QRectF(rect()), families_);
}

ProgressChart::ProgressChart(QWidget *parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Réussis du premier coup, séance par séance"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void ProgressChart::setPoints(std::vector<ProgressPoint> points) {
  points_ = std::move(points);
  setAccessibleDescription(ProgressChartText(points_));
  update();
}

QSize ProgressChart::sizeHint() const {
  const QFontMetrics metrics(font());
  // Seven lines: two go to the figures and the days, five to the plot.
  return {metrics.averageCharWidth() * 48, metrics.height() * 7};
}

void ProgressChart::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  PaintProgressChart(painter, QRectF(rect()), points_);
}
