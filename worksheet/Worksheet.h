#pragma once

#include <QRectF>
#include <QString>

#include <vector>

#include "exercise.h"
#include "sheet.h"

class QPagedPaintDevice;
class QPrinter;
class RandomSource;

// A sheet of exercises for a class, with its answer key: drawn by the engine
// (sheet.h), painted on any paged device (a PDF writer or a printer).

constexpr int kWorksheetMaxCount = kSheetMaxCount;

struct WorksheetOptions {
  int Level = 2;                  // kSheetLowestLevel..kSheetHighestLevel
  int Count = kSheetDefaultCount; // 1..kWorksheetMaxCount
  bool WithAnswers = true;        // the key on its own page(s) after the exercises
};

// The engine's DrawSheet with the options' level and count.
std::vector<Exercise> DrawWorksheet(const WorksheetOptions &options, RandomSource &random);

// Where the parts of a sheet go, in the painter's units of a page whose
// paintable area is `area` (origin at its top left).
struct WorksheetBlock {
  int Page = 0;  // from 0
  int Index = 0; // the exercise, from 0
  bool Key = false;
  QRectF Rect;
};
struct WorksheetLayout {
  int Pages = 0;
  int FirstKeyPage = -1; // -1 without a key
  int KeyColumns = 1;
  QRectF Header; // the title and the «Nom : … Classe : … Date : …» lines, page 0
  std::vector<WorksheetBlock> Blocks;
};

// Fills pages from the top: the header, then whole exercise blocks (never one
// split across two pages), then the key from a new page, in `keyColumns`
// columns. `unitsPerMm` converts the sheet's millimetre sizes.
WorksheetLayout LayOutWorksheet(const QSizeF &area, double unitsPerMm, int exerciseCount,
                                bool withAnswers, int keyColumns);

// Paints the sheet (exercises, then the key on its own pages) on the device
// as it is set up (page size, margins): the same painting for a PDF and for a
// printer. Returns false if the device cannot be painted on.
bool PaintWorksheet(QPagedPaintDevice &device, const WorksheetOptions &options,
                    const std::vector<Exercise> &exercises);

// Sets a printer up for the sheet before its print dialog: A4 portrait with
// the sheet's margins, the title as the document's name, Torvelle as creator.
void SetUpPrinter(QPrinter &printer, const WorksheetOptions &options);

// "Développer et réduire — niveau 2", the PDF's title.
QString WorksheetTitle(const WorksheetOptions &options);

// Writes the sheet as an A4 PDF: first to a temporary file beside `path`, then
// renamed over it. On failure no file is left (neither `path` nor the
// temporary one), *error (if given) says why in French, and false is returned.
bool WriteWorksheetPdf(const QString &path, const WorksheetOptions &options,
                       const std::vector<Exercise> &exercises, QString *error);
