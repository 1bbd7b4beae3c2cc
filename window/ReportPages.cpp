/*
 * Formats a few short French texts and lays a report out in two passes. Block() and
 * SetPageHeader() only store heights and painting functions. Paint() first gives each block a page
 * and a position on it, then paints them in order through one shared painter. Heights are in
 * device units, which mm() computes from millimetres.
 */
#include "ReportPages.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include "Fonts.h"

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

int Percent(int part, int whole) {
  // Computed as a double, so that 2 of 3 gives 66.67, rounded to 67, where integer division could
  // lose the fraction.
  return whole > 0 ? qRound(100.0 * part / whole) : 0;
}

QString Plural(int n, const QString &one, const QString &many) {
  return QStringLiteral("%1 %2").arg(n).arg(n <= 1 ? one : many);
}

QString RowName(int row) {
  switch (row) {
  case 0:
    return QStringLiteral("Ligne 1 (développement)");
  case 1:
    return QStringLiteral("Ligne 2 (regroupement)");
  default:
    return QStringLiteral("Ligne 3 (expression réduite)");
  }
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

QPageLayout ReportLayout(QPageLayout::Orientation orientation) {
  return QPageLayout(
      QPageSize(QPageSize::A4), orientation,
      QMarginsF(kReportMargin, kReportMarginTopBottom, kReportMargin, kReportMarginTopBottom),
      QPageLayout::Millimeter);
}

namespace {

// The room kept at the foot of each page for its number, in millimetres.
constexpr double kFooter = 7;

} // namespace

// The page size and resolution are read once, so the device's layout must be set before.
PageFlow::PageFlow(QPainter &painter, QPagedPaintDevice &device)
    : p_(painter), device_(device), unitsPerMm_(device.logicalDpiY() / 25.4),
      width_(device.width()), height_(device.height()) {}

void PageFlow::Block(double height, Painting paint, bool underHeader) {
  items_.push_back({height, std::move(paint), underHeader});
}

void PageFlow::SetPageHeader(double height, Painting paint) {
  headerHeight_ = height;
  header_ = std::move(paint);
}

void PageFlow::Footer(int page, int pages) {
  // This pen and font stay on the painter: a block painted after a page change must set its own.
  p_.setPen(Qt::darkGray);
  p_.setFont(NoteFont(8));
  const QString text = QStringLiteral("Page %1 / %2").arg(page + 1).arg(pages);
  const double x = width_ - QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(text);
  p_.drawText(QPointF(x, height_ - mm(1)), text);
}

void PageFlow::Paint() {
  // First the pages, so that each footer knows their number.
  const double bottom = height_ - mm(kFooter);
  struct Place {
    int page;
    double y;
    bool header;
  };
  std::vector<Place> places;
  int page = 0;
  double y = 0;
  for (const Item &item : items_) {
    bool header = false;
    // With bottom at 100 and a header of 10, a block of 50 under the header, coming after one of
    // 60, moves to the next page at y = 10, and the following block starts from 60. At y = 0 a
    // block that is too tall stays, since a new page would give it no more room.
    if (y + item.height > bottom && y > 0) {
      ++page;
      y = 0;
      if (item.underHeader && header_) {
        header = true;
        y = headerHeight_;
      }
    }
    places.push_back({page, y, header});
    y += item.height;
  }
  const int pages = page + 1;
  page = 0;
  for (std::size_t k = 0; k < items_.size(); ++k) {
    // A finished page cannot be painted again, so its footer is drawn before newPage().
    while (page < places[k].page) {
      Footer(page, pages);
      device_.newPage();
      ++page;
    }
    if (places[k].header)
      header_(QRectF(0, 0, width_, headerHeight_));
    items_[k].paint(QRectF(0, places[k].y, width_, items_[k].height));
  }
  // The last page has no newPage() after it; with no blocks at all, this prints «Page 1 / 1».
  Footer(page, pages);
}
