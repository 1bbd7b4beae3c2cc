/*
 * Lays out, paints and saves a sheet of exercises, with an optional key on pages of its own.
 * Geometry and painting are kept apart: LayOutWorksheet() gives each block a page and a rectangle,
 * then PaintWorksheet() walks the blocks in order and has a SheetPainter draw them. The same
 * painting serves any paged device, whether a PDF writer or a printer. WriteWorksheetPdf() wraps
 * it in a check of the target, a temporary file, a commit and the return of the old permissions,
 * in that order. The options and the drawn exercises come from the caller and are not changed.
 */
#include "Worksheet.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <string>

#include "Fonts.h"
#include "PdfName.h"

namespace {

// The sheet's sizes, in millimetres. A row for the pupil's writing is as tall
// as the ruling of a school exercise book.
constexpr double kMargin = 15; // left and right; top and bottom are kMarginTopBottom
constexpr double kMarginTopBottom = 12;
constexpr double kHeader = 34;      // title, level, «Nom : …» line and a gap
// Taken off the bottom of the page before blocks are placed, so that none runs into the page
// number.
constexpr double kFooter = 7;       // the page number
constexpr double kProductLine = 8;  // «1) (3x+5)(2-7x)»
constexpr double kWritingRow = 8.5; // one of the three rows
constexpr double kExerciseGap = 4;
constexpr double kKeyHeader = 14; // «Corrigé — niveau 2»
constexpr double kKeyLine = 5.5;
constexpr double kKeyGap = 3;
constexpr double kColumnGap = 8;
constexpr double kIndent = 10; // where the product and the rows start

// 8 + 3 × 8.5 + 4 = 37.5 mm. An A4 page has 297 − 2 × 12 − 7 = 266 mm for blocks, so six exercises
// fit under the 34 mm header and seven on a page without it.
constexpr double kExerciseHeight = kProductLine + 3 * kWritingRow + kExerciseGap;
// Four lines, the product and the three of its key: 4 × 5.5 + 3 = 25 mm. Under the 14 mm key
// header, a column of an A4 page holds ten.
constexpr double kKeyBlockHeight = 4 * kKeyLine + kKeyGap;

QString Text(const std::string &s) {
  return QString::fromStdString(s);
}

// The three lines of an exercise's key, the engine's own texts.
std::array<QString, 3> KeyLines(const Exercise &exercise) {
  const std::array<std::string, 3> lines = SheetKeyLines(exercise);
  return {Text(lines[0]), Text(lines[1]), Text(lines[2])};
}

// The list of levels wins; the single Level counts when the list is empty.
std::vector<int> LevelsOf(const WorksheetOptions &options) {
  return options.Levels.empty() ? std::vector<int>{options.Level} : options.Levels;
}

// «Niveau 2», «Niveaux 1, 2 et 3».
QString LevelText(const WorksheetOptions &options) {
  return Text(SeriesLevelsText(LevelsOf(options)));
}

// «Niveau 2 — version A» with two versions, the level alone with one.
QString HeaderText(const WorksheetOptions &options, int version) {
  // Versions count from 0, so 0 gives A and 1 gives B.
  QString text = LevelText(options);
  if (options.Versions > 1)
    text += QStringLiteral(" — version %1").arg(QChar(u'A' + version));
  return text;
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// Paints in the device's own units, so that fonts keep their point sizes;
// mm() converts the sheet's sizes.
class SheetPainter {
public:
  // Keeps references to the painter, the options and the exercises, which must outlive it; one
  // SheetPainter serves one version.
  SheetPainter(QPainter &painter, const WorksheetOptions &options, int version,
               const std::vector<Exercise> &exercises, double unitsPerMm, double width)
      : p_(painter), options_(options), version_(version), exercises_(exercises),
        unitsPerMm_(unitsPerMm), width_(width) {}

  double mm(double millimetres) const { return millimetres * unitsPerMm_; }

  // Text baselines stand at 8 and 20 mm and the closing rule at 27 mm, which leaves 7 mm of the 34
  // mm header as a gap.
  void Header(const QRectF &rect) {
    p_.setPen(Qt::black);
    p_.setFont(Bold(NoteFont(20)));
    p_.drawText(QPointF(rect.left(), rect.top() + mm(8)), QStringLiteral("Développer et réduire"));
    p_.setFont(NoteFont(13));
    const QString level = HeaderText(options_, version_);
    // Ends at the right margin: the text is measured with the device's own metrics, as screen
    // metrics would give a width in other units.
    p_.drawText(
        QPointF(rect.right() - QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(level),
                rect.top() + mm(8)),
        level);

    // «Nom : …… Classe : …… Date : ……», each label followed by a line to write on.
    p_.setFont(NoteFont(12));
    const QFontMetricsF metrics(p_.font(), p_.device());
    const double baseline = rect.top() + mm(20);
    struct Field {
      QString label;
      double share; // of the width, label included
    };
    // The shares add up to 1. On a width of 180 mm the fields take 90, 39.6 and 50.4 mm.
    const Field fields[3] = {{QStringLiteral("Nom :"), 0.5},
                             {QStringLiteral("Classe :"), 0.22},
                             {QStringLiteral("Date :"), 0.28}};
    double x = rect.left();
    for (const Field &field : fields) {
      const double end = x + rect.width() * field.share;
      p_.setPen(Qt::black);
      p_.drawText(QPointF(x, baseline), field.label);
      const double lineStart = x + metrics.horizontalAdvance(field.label) + mm(1.5);
      p_.setPen(QPen(Qt::gray, mm(0.2), Qt::DotLine));
      // Starts 1.5 mm after the label and stops 4 mm before the next field, so that the line
      // touches neither label.
      p_.drawLine(QPointF(lineStart, baseline), QPointF(end - mm(4), baseline));
      x = end;
    }
    p_.setPen(QPen(Qt::black, mm(0.3)));
    p_.drawLine(QPointF(rect.left(), rect.top() + mm(27)),
                QPointF(rect.right(), rect.top() + mm(27)));
  }

  // Draws the line shared by an exercise and its key, so both show the same number and product.
  // The index counts from 0 and is printed from 1.
  void Numbered(const QRectF &rect, int index, int numberSize, int productSize) {
    p_.setPen(Qt::black);
    // The number's size tells the two uses apart: 12 for an exercise puts the baseline at 6 mm, 10
    // for the key at 4.2 mm, to suit its tighter lines.
    const double baseline = rect.top() + mm(numberSize > 10 ? 6 : 4.2);
    p_.setFont(NoteFont(numberSize));
    p_.drawText(QPointF(rect.left(), baseline), QStringLiteral("%1)").arg(index + 1));
    p_.setFont(ExpressionFont(productSize));
    p_.drawText(QPointF(rect.left() + mm(kIndent), baseline), Text(exercises_[index].Product));
  }

  void ExerciseBlock(const WorksheetBlock &block) {
    Numbered(block.Rect, block.Index, 12, 15);
    // Three rows to write on, each led by «=».
    for (int row = 0; row < 3; ++row) {
      // The baseline lies 1.5 mm above the foot of its row: 15, 23.5 and 32 mm from the top of the
      // block.
      const double baseline = block.Rect.top() + mm(kProductLine + (row + 1) * kWritingRow - 1.5);
      p_.setPen(Qt::black);
      p_.setFont(ExpressionFont(14));
      p_.drawText(QPointF(block.Rect.left() + mm(kIndent), baseline), QStringLiteral("="));
      p_.setPen(QPen(Qt::gray, mm(0.2), Qt::DotLine));
      p_.drawLine(QPointF(block.Rect.left() + mm(kIndent + 6), baseline),
                  QPointF(block.Rect.right(), baseline));
    }
  }

  // Drawn from the page's origin, not in a block. Its rule at 10.5 mm stays above the first key
  // block, which the layout places at 14 mm.
  void KeyHeader() {
    p_.setPen(Qt::black);
    p_.setFont(Bold(NoteFont(16)));
    // The level comes in mid-title here, hence the lower case.
    QString title =
        QStringLiteral("Corrigé — Développer et réduire, ") + LevelText(options_).toLower();
    if (options_.Versions > 1)
      title += QStringLiteral(", version %1").arg(QChar(u'A' + version_));
    p_.drawText(QPointF(0, mm(8)), title);
    p_.setPen(QPen(Qt::black, mm(0.3)));
    p_.drawLine(QPointF(0, mm(10.5)), QPointF(width_, mm(10.5)));
  }

  void KeyBlock(const WorksheetBlock &block) {
    Numbered(block.Rect, block.Index, 10, 11);
    p_.setFont(ExpressionFont(11));
    const std::array<QString, 3> lines = KeyLines(exercises_[block.Index]);
    // The product's baseline is at 4.2 mm, so these fall at 9.7, 15.2 and 20.7 mm in a block of 25
    // mm.
    for (int row = 0; row < 3; ++row)
      p_.drawText(QPointF(block.Rect.left() + mm(kIndent),
                          block.Rect.top() + mm(4.2 + (row + 1) * kKeyLine)),
                  lines[row]);
  }

  // Takes a page counted from 0 and the full height of the area; the text sits 1 mm above the
  // bottom, in the strip the layout keeps free.
  void Footer(int page, int pages, double height) {
    p_.setPen(Qt::darkGray);
    p_.setFont(NoteFont(8));
    const QString text = QStringLiteral("Page %1 / %2").arg(page + 1).arg(pages);
    const double x = width_ - QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(text);
    p_.drawText(QPointF(x, height - mm(1)), text);
  }

private:
  QPainter &p_;
  const WorksheetOptions &options_;
  int version_; // 0 for A
  const std::vector<Exercise> &exercises_;
  double unitsPerMm_;
  double width_;
};

} // namespace

// Copies the sheet's choices into the form the series functions take, with the level list already
// settled by LevelsOf().
SeriesRequest WorksheetRequest(const WorksheetOptions &options, std::uint32_t seed) {
  SeriesRequest request;
  request.Levels = LevelsOf(options);
  request.Forms = options.Forms;
  request.Max = options.Max;
  request.Count = options.Count;
  request.Seed = seed;
  request.Versions = options.Versions;
  request.WithAnswers = options.WithAnswers;
  return request;
}

// Draws a single series, as version A, whatever options.Versions says; DrawWorksheetVersions() is
// the one that leaves the versions to the request.
std::vector<Exercise> DrawWorksheet(const WorksheetOptions &options, RandomSource &random) {
  return DrawSeries(WorksheetRequest(options), 'A', random);
}

std::vector<std::vector<Exercise>> DrawWorksheetVersions(const WorksheetOptions &options,
                                                         RandomSource &random) {
  return DrawSeriesVersions(WorksheetRequest(options), random);
}

// Computes places without painting. The area and the rectangles are in device units, and pages
// count from 0. Blocks come out in page order, exercises before key, and PaintWorksheet() relies
// on this because it can only move forward.
WorksheetLayout LayOutWorksheet(const QSizeF &area, double unitsPerMm, int exerciseCount,
                                bool withAnswers, int keyColumns) {
  WorksheetLayout layout;
  const auto mm = [unitsPerMm](double millimetres) { return millimetres * unitsPerMm; };
  const double width = area.width();
  const double bottom = area.height() - mm(kFooter);
  layout.Header = QRectF(0, 0, width, mm(kHeader));

  // One column of exercises; a block that does not fit whole starts a page.
  int page = 0;
  double y = mm(kHeader);
  double pageTop = 0;
  for (int i = 0; i < exerciseCount; ++i) {
    const double height = mm(kExerciseHeight);
    // The second test keeps a block taller than the page from starting new pages in vain: at the
    // top of a page it is placed even if it overflows. On A4 the seventh exercise would end at 34
    // + 7 × 37.5 = 296.5 mm, past 266, so it opens page 1.
    if (y + height > bottom && y > pageTop) {
      ++page;
      y = pageTop = 0;
    }
    layout.Blocks.push_back({page, i, false, QRectF(0, y, width, height)});
    y += height;
  }
  layout.Pages = page + 1;
  // Leaves FirstKeyPage and KeyColumns at their defaults, as there is no key to place.
  if (!withAnswers || exerciseCount == 0)
    return layout;

  // The key from a new page, filling each column down before the next.
  layout.KeyColumns = std::max(1, keyColumns);
  layout.FirstKeyPage = ++page;
  // The gaps between columns come off first: 180 mm in two columns gives (180 − 8) / 2 = 86 mm
  // each.
  const double columnWidth = (width - mm(kColumnGap) * (layout.KeyColumns - 1)) / layout.KeyColumns;
  int column = 0;
  // From here on a page, and each of its columns, starts under the key header.
  pageTop = y = mm(kKeyHeader);
  for (int i = 0; i < exerciseCount; ++i) {
    const double height = mm(kKeyBlockHeight);
    if (y + height > bottom && y > pageTop) {
      // A full column leads to the next one, and the last column to a new page. With two columns
      // of ten, the 21st key block starts the next page at column 0.
      if (++column == layout.KeyColumns) {
        column = 0;
        ++page;
      }
      y = pageTop;
    }
    layout.Blocks.push_back(
        {page, i, true, QRectF(column * (columnWidth + mm(kColumnGap)), y, columnWidth, height)});
    y += height;
  }
  layout.Pages = page + 1;
  return layout;
}

// Leaves a page by drawing its footer, then asking the device for a new one. Page numbers and
// totals restart with each version, so every version reads as a sheet of its own.
bool PaintWorksheet(QPagedPaintDevice &device, const WorksheetOptions &options,
                    const std::vector<std::vector<Exercise>> &versions) {
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  // An inch is 25.4 mm, so 1200 dots per inch give about 47.2 units per millimetre. The vertical
  // resolution serves both directions.
  const double unitsPerMm = device.logicalDpiY() / 25.4;
  const QSizeF area(device.width(), device.height());

  // Two key columns when the longest line of every version fits in one.
  const QFontMetricsF key(ExpressionFont(11), &device);
  // Measured over all the versions together, so that they share one number of key columns.
  double widest = 0;
  for (const std::vector<Exercise> &exercises : versions) {
    for (const Exercise &exercise : exercises) {
      for (const QString &line : KeyLines(exercise))
        widest = std::max(widest, key.horizontalAdvance(line));
    }
  }
  const double columnWidth = (area.width() - kColumnGap * unitsPerMm) / 2;
  // With a width of 180 mm a column has 86 mm, of which the indent takes 10: two columns need
  // every key line to fit in 76 mm.
  const int keyColumns = kIndent * unitsPerMm + widest <= columnWidth ? 2 : 1;

  for (std::size_t version = 0; version < versions.size(); ++version) {
    const std::vector<Exercise> &exercises = versions[version];
    // Each version from a page of its own.
    if (version > 0)
      device.newPage();
    const WorksheetLayout layout = LayOutWorksheet(
        area, unitsPerMm, static_cast<int>(exercises.size()), options.WithAnswers, keyColumns);
    SheetPainter sheet(painter, options, static_cast<int>(version), exercises, unitsPerMm,
                       area.width());
    sheet.Header(layout.Header);
    int page = 0;
    for (const WorksheetBlock &block : layout.Blocks) {
      // Catches up with the block's page one page at a time, so that each page passed gets its
      // footer and each key page its header before any block is drawn on it.
      while (page < block.Page) {
        sheet.Footer(page, layout.Pages, area.height());
        device.newPage();
        // A negative FirstKeyPage means that there is no key; without the second test every new
        // page would get the key's header.
        if (++page >= layout.FirstKeyPage && layout.FirstKeyPage >= 0)
          sheet.KeyHeader();
      }
      if (block.Key)
        sheet.KeyBlock(block);
      else
        sheet.ExerciseBlock(block);
    }
    // The loop draws a footer when it leaves a page, so the last page still needs its own.
    sheet.Footer(page, layout.Pages, area.height());
  }
  return painter.end();
}

bool PaintWorksheet(QPagedPaintDevice &device, const WorksheetOptions &options,
                    const std::vector<Exercise> &exercises) {
  return PaintWorksheet(device, options, std::vector<std::vector<Exercise>>{exercises});
}

QString WorksheetTitle(const WorksheetOptions &options) {
  QString title = QStringLiteral("Développer et réduire — ") + LevelText(options).toLower();
  if (options.Versions > 1)
    title += QStringLiteral(", versions A et B");
  return title;
}

namespace {

// Margins of 15 and 12 mm leave 180 × 273 mm of an A4 page to paint on.
QPageLayout SheetLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(kMargin, kMarginTopBottom, kMargin, kMarginTopBottom),
                     QPageLayout::Millimeter);
}

} // namespace

// Gives the printer the same title and page layout as the PDF, so that both start from the same
// page.
void SetUpPrinter(QPrinter &printer, const WorksheetOptions &options) {
  printer.setDocName(WorksheetTitle(options));
  printer.setCreator(QStringLiteral("Torvelle"));
  printer.setPageLayout(SheetLayout());
}

bool WriteWorksheetPdf(const QString &path, const WorksheetOptions &options,
                       const std::vector<Exercise> &exercises, QString *error) {
  return WriteWorksheetPdf(path, options, std::vector<std::vector<Exercise>>{exercises}, error);
}

// On failure returns false and, when error is not null, puts a French message in it; on success
// error is left as it was.
bool WriteWorksheetPdf(const QString &path, const WorksheetOptions &options,
                       const std::vector<std::vector<Exercise>> &versions, QString *error) {
  const auto fail = [error](const QString &message) {
    if (error)
      *error = message;
    return false;
  };
  // Comes before anything is opened, both to report the precise cause and to record the old file's
  // rights while it is still there.
  const PdfTarget target = CheckPdfTarget(path);
  if (!target.Error.isEmpty())
    return fail(target.Error);

  // QSaveFile writes beside the target and renames only on commit; dropped
  // unfinished, it removes its temporary file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return fail(QStringLiteral("Impossible d'écrire dans le dossier « %1 ».")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
  {
    // The inner block destroys the writer before the commit, so that it is done with the file by
    // then.
    QPdfWriter writer(&file);
    writer.setTitle(WorksheetTitle(options));
    writer.setCreator(QStringLiteral("Torvelle"));
    writer.setPageLayout(SheetLayout());
    if (!PaintWorksheet(writer, options, versions)) {
      // Drops what was painted so far; a file already under that name stays as it was.
      file.cancelWriting();
      return fail(QStringLiteral("Impossible de préparer la fiche « %1 ».").arg(path));
    }
  }
  // The new sheet takes its final name here. If this fails, an earlier file keeps its content.
  if (!file.commit())
    return fail(QStringLiteral("Impossible d'enregistrer la fiche « %1 ».").arg(path));
  // Needs the file in place, hence after the commit. A failure here still returns false although
  // the sheet has been written, and the message says so.
  if (!KeepPermissions(target))
    return fail(QStringLiteral("La fiche « %1 » est écrite, mais ses droits d'accès n'ont pas pu "
                               "être gardés.")
                    .arg(path));
  return true;
}
