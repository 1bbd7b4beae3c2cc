#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "classbilan.h"

class QPagedPaintDevice;
class QPrinter;

// The class's bilan as the teacher reads it, made once from the engine's
// summary: the texts the class view shows, and the same on A4 pages (a PDF
// or a printer), landscape when the table is too wide for portrait.

// One line of the table: a pupil or the class's total.
struct ClassTableLine {
  QStringList Cells;       // name, class, then one text a column
  std::vector<int> Values; // the columns' numbers (kClassColumns)
  std::vector<int> Shades; // ClassShade of each column, -2..2; all 0 for the total
};

struct ClassBilanContent {
  QString Date;        // when the bilan is made, «31/12/2026 10:15»
  QString Scope;       // «Cette semaine · tous les niveaux · 3 élèves»
  QStringList Columns; // «Élève», «Classe», then ClassColumnTitle
  std::vector<ClassTableLine> Pupils;
  ClassTableLine Total;  // «Classe entière»
  QStringList RowShares; // per row of the exercise, the class's share passed at the first try
  QStringList Slips;     // the most frequent slips, one line each, as plain text
  QStringList Groups;    // per family, its pupils and the series for them
  QStringList Problems;  // one line per file refused
};

// The period's and the levels' names, as the view's choices give them.
QString PeriodName(ClassPeriod period); // «Aujourd'hui», «Cette semaine», «Tout»
QString LevelsName(const std::array<bool, 3> &levels); // «tous les niveaux», «niveau 2»

ClassBilanContent MakeClassBilan(const ClassSummary &summary, ClassPeriod period,
                                 const std::array<bool, 3> &levels,
                                 const std::vector<std::string> &problems, std::int64_t now,
                                 std::int64_t utcOffset);

// «Règle des signes : Léa D., Noé — niveau 2»: a group's line.
QString GroupText(const ClassSummary &summary, const SlipGroup &group);

// A column's title broken into short lines, for a narrow header.
QString ShortLines(const QString &title, int width = 12);

// Whether a column counts what went well (the cell is green when it is
// above the class's mean), what went wrong (orange above the mean), or
// neither (blue); 1, -1 or 0.
int ColumnSense(int column);
// The cell's background for its shade and column; invalid for 0.
QColor ShadeColor(int shade, int column);
// What the colours say, one line.
QString ShadeLegend();

// Whether the table needs an A4 page on its side.
bool ClassBilanLandscape(const ClassBilanContent &bilan);

// Paints the bilan on the device as it is set up; false if it cannot.
bool PaintClassBilan(QPagedPaintDevice &device, const ClassBilanContent &bilan);
// A4, portrait or landscape as the table needs, the worksheet's margins.
void SetUpClassBilanPrinter(QPrinter &printer, const ClassBilanContent &bilan);
// Writes the bilan as an A4 PDF through a temporary file renamed over
// `path`; on failure no file is left, *error says why in French.
bool WriteClassBilanPdf(const QString &path, const ClassBilanContent &bilan, QString *error);
// Writes `bytes` (the class's CSV) in the same way.
bool WriteClassCsv(const QString &path, const std::string &bytes, QString *error);
