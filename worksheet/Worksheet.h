#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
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
  int Level = 2;                  // the one level when Levels is empty
  int Count = kSheetDefaultCount; // 1..kWorksheetMaxCount
  bool WithAnswers = true;        // each sheet followed by its key, from a page of its own
  std::vector<int> Levels;        // the levels in their order; empty for Level alone
  std::vector<Identity> Forms = SeriesRequest().Forms; // the identities of level 3
  int Max = kSeriesHighestMax;                         // the largest number drawn
  int Versions = 1; // 2: sheet A with its key, then sheet B with its own
};

// The options as the engine's request, e.g. for its checks.
SeriesRequest WorksheetRequest(const WorksheetOptions &options, std::uint32_t seed = 0);

// The engine's draw of version A of the options' series.
std::vector<Exercise> DrawWorksheet(const WorksheetOptions &options, RandomSource &random);
// Every version of it, A then B, from the one source.
std::vector<std::vector<Exercise>> DrawWorksheetVersions(const WorksheetOptions &options,
                                                         RandomSource &random);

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
// printer. With two versions, sheet A and its key, then sheet B from a new
// page and its own key, each titled with its version and its pages numbered
// on their own. Returns false if the device cannot be painted on.
bool PaintWorksheet(QPagedPaintDevice &device, const WorksheetOptions &options,
                    const std::vector<std::vector<Exercise>> &versions);
bool PaintWorksheet(QPagedPaintDevice &device, const WorksheetOptions &options,
                    const std::vector<Exercise> &exercises);

// Sets a printer up for the sheet before its print dialog: A4 portrait with
// the sheet's margins, the title as the document's name, Torvelle as creator.
void SetUpPrinter(QPrinter &printer, const WorksheetOptions &options);

// "Développer et réduire — niveau 2", the PDF's title; "— niveaux 1, 2 et 3",
// and ", versions A et B" with two versions.
QString WorksheetTitle(const WorksheetOptions &options);

// Writes the sheet as an A4 PDF: first to a temporary file beside `path`, then
// renamed over it. On failure no file is left (neither `path` nor the
// temporary one), *error (if given) says why in French, and false is returned.
bool WriteWorksheetPdf(const QString &path, const WorksheetOptions &options,
                       const std::vector<std::vector<Exercise>> &versions, QString *error);
bool WriteWorksheetPdf(const QString &path, const WorksheetOptions &options,
                       const std::vector<Exercise> &exercises, QString *error);
