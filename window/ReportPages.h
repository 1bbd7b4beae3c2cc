#pragma once

#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <string_view>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// What the pupil's and the class's bilans share on paper and on screen: a few
// texts, the A4 page they print on, and their blocks laid down the pages.

QString Text(std::string_view utf8);
int Percent(int part, int whole); // rounded; 0 of nothing
QString Plural(int n, const QString &one, const QString &many);
QString RowName(int row); // row 0..2: «Ligne 1 (développement)»…
QFont Bold(QFont font);

// The page's margins, in millimetres, those of the worksheet.
constexpr double kReportMargin = 15;
constexpr double kReportMarginTopBottom = 12;
QPageLayout ReportLayout(QPageLayout::Orientation orientation);

// A report as a flow of blocks down the pages: each block has its height and
// paints itself in a rectangle as wide as the page; a block that does not fit
// starts a page. A block under the page header that starts a page gets the
// header (a table's, say) above it. Each page ends with «Page n / m».
class PageFlow {
public:
  using Painting = std::function<void(const QRectF &)>;

  PageFlow(QPainter &painter, QPagedPaintDevice &device);

  double mm(double millimetres) const { return millimetres * unitsPerMm_; }
  double width() const { return width_; }

  void Block(double height, Painting paint, bool underHeader = false);
  void SetPageHeader(double height, Painting paint);

  // Paints every block, page after page.
  void Paint();

private:
  struct Item {
    double height;
    Painting paint;
    bool underHeader;
  };
  void Footer(int page, int pages);

  QPainter &p_;
  QPagedPaintDevice &device_;
  double unitsPerMm_;
  double width_, height_;
  std::vector<Item> items_;
  double headerHeight_ = 0;
  Painting header_;
};
