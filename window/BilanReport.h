#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "BilanCharts.h"
#include "record.h"

class QPagedPaintDevice;
class QPrinter;

// The bilan as the teacher reads it, built once from the record: the texts
// the dialog shows, and the same texts and charts on an A4 page (a PDF or a
// printer) in the worksheet's look.

// One exercise of the list.
struct BilanLine {
  QString Date;    // «15/12/2026 19:45», when it started
  QString Level;   // «2»
  QString Product; // «(3x+5)(2-7x)»
  QString Tries;   // validations of rows 1, 2, 3: «1, 2, 1»; «–» for a row not reached
  QString Outcome; // «réussi du premier coup», «non terminé»…
  QString Slips;   // the families of its slips: «Règle des signes (2), x × x»; empty for none
};

struct BilanContent {
  QString Pupil;       // may be empty
  QString Date;        // when the bilan is made
  QString Scope;       // «Séance du 15/12/2026 19:40» or «Toutes les séances (3)»
  QStringList Summary; // the figures, one line each
  std::vector<FamilyCount> Families;
  std::vector<ProgressPoint> Progress; // the last sittings, whatever the scope
  std::vector<BilanLine> Exercises;
  QStringList Series; // the séances' series kept, one line each; none: no «Séances»
};

// The scope of a bilan: one sitting (its index in the history) or them all.
inline constexpr int kAllSittings = -1;

// The bilan of `history` for the scope, made at `now`, dates in the local
// time given by `utcOffset` (seconds east of UTC). A scope out of range
// gives an empty bilan. Only the first `lines` exercises get their line (the
// figures count them all), so that a long history shows at once and its
// other lines follow (MakeBilanLine).
BilanContent MakeBilan(const std::vector<Sitting> &history, int scope, const QString &pupil,
                       std::int64_t now, std::int64_t utcOffset,
                       std::size_t lines = std::size_t(-1));
BilanLine MakeBilanLine(const ExerciseRecord &exercise, std::int64_t utcOffset);

// The summary's lines, e.g. «Exercices commencés : 5», «Réussis : 4 — du
// premier coup : 2, après des essais : 1, avec la correction : 1», then one
// line per level played and per row reached.
QStringList SummaryLines(const Summary &summary);

// «Règle des signes (2), x × x»: the families of an exercise's slips, in
// the families' order, with a count when more than one.
QString SlipsText(const ExerciseRecord &exercise);

// «Séance du 15/12/2026 19:40» (with the pupil's name when the sitting has
// one), as the dialog's choice of sitting lists it.
QString SittingTitle(const Sitting &sitting, std::int64_t utcOffset);

// Paints the bilan on the device as it is set up, on as many pages as the
// list of exercises needs. False if the device cannot be painted on.
bool PaintBilan(QPagedPaintDevice &device, const BilanContent &bilan);

// A4 portrait with the worksheet's margins, the document's name and creator.
void SetUpBilanPrinter(QPrinter &printer, const BilanContent &bilan);

// «Bilan — Léa» or «Bilan», the PDF's title and the print job's name.
QString BilanTitle(const BilanContent &bilan);

// Writes the bilan as an A4 PDF through a temporary file renamed over `path`;
// on failure no file is left, *error says why in French and false is returned.
bool WriteBilanPdf(const QString &path, const BilanContent &bilan, QString *error);
