/*
 * Turns recorded sittings into ready French texts, then draws them and the two charts as a flow of
 * blocks down A4 pages. MakeBilan does the reading of the record, and what paints afterwards takes
 * its words and figures from the BilanContent it returns. BilanPages hands PageFlow a height and a
 * drawing function for each block, in page order, then has the flow painted. PaintBilan is the
 * single entry to that painting, whatever the paged device. WriteBilanPdf calls it on a PDF
 * writer, and a printer needs SetUpBilanPrinter first.
 */
#include "BilanReport.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <array>
#include <functional>

#include "Fonts.h"
#include "ReportPages.h"
#include "SaveFile.h"

QStringList SummaryLines(const Summary &summary) {
  const Counts &all = summary.All;
  QStringList lines;
  lines << QStringLiteral("Exercices commencés : %1").arg(all.Started);
  lines << QStringLiteral("Réussis : %1 — du premier coup : %2, après des essais : %3, avec la "
                          "correction : %4")
               .arg(all.Solved)
               .arg(all.FirstTry)
               .arg(all.AfterTries)
               .arg(all.WithCorrection);
  lines << QStringLiteral("Non terminés : %1").arg(all.Unfinished);
  // Levels run from 1 to 3 while the array starts at 0, so level 2 reads PerLevel[1]. A level with
  // nothing started gets no line.
  for (int level = 1; level <= 3; ++level) {
    const Counts &counts = summary.PerLevel[std::size_t(level - 1)];
    if (counts.Started == 0)
      continue;
    lines << QStringLiteral("Niveau %1 : %2, %3 dont %4 du premier coup")
                 .arg(level)
                 .arg(Plural(counts.Started, QStringLiteral("commencé"),
                             QStringLiteral("commencés")))
                 .arg(Plural(counts.Solved, QStringLiteral("réussi"), QStringLiteral("réussis")))
                 .arg(counts.FirstTry);
  }
  for (std::size_t row = 0; row < 3; ++row) {
    const int reached = summary.RowReached[row];
    if (reached == 0)
      continue;
    // A row nobody reached was skipped above, so the share below never has zero as its
    // denominator.
    const int first = summary.RowFirstTry[row];
    lines << QStringLiteral("%1 : juste au premier essai %2 fois sur %3 (%4 %)")
                 .arg(RowName(int(row)))
                 .arg(first)
                 .arg(reached)
                 .arg(Percent(first, reached));
  }
  return lines;
}

// Tallies the slips in an array indexed by family, then reads it in index order, so the text keeps
// the families' order and not the order in which the slips were made.
QString SlipsText(const ExerciseRecord &exercise) {
  std::array<int, kSlipFamilies> counts{};
  for (const std::vector<Validation> &row : exercise.Rows) {
    for (const Validation &validation : row) {
      // Only a failed validation that carries a hint counts. One without a hint belongs to no
      // family, so the total can be below the number of failures.
      if (!validation.Passed && validation.Hint)
        ++counts[std::size_t(FamilyOf(*validation.Hint))];
    }
  }
  QStringList parts;
  for (int k = 0; k < kSlipFamilies; ++k) {
    const int count = counts[std::size_t(k)];
    if (count == 0)
      continue;
    const QString name = Text(FamilyName(SlipFamily(k)));
    parts << (count == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(count));
  }
  return parts.join(QStringLiteral(", "));
}

QString SittingTitle(const Sitting &sitting, std::int64_t utcOffset) {
  QString title = QStringLiteral("Séance du ") + Text(DateText(sitting.Started, utcOffset));
  if (!sitting.Pupil.empty())
    title += QStringLiteral(" — ") + QString::fromStdString(sitting.Pupil);
  return title;
}

// Reads the exercises of the scope into one list, from which the summary and the families are both
// computed. The progress chart is taken from the whole history instead. Series stays empty here
// and is left for the caller to fill.
BilanContent MakeBilan(const std::vector<Sitting> &history, int scope, const QString &pupil,
                       std::int64_t now, std::int64_t utcOffset, std::size_t lines) {
  BilanContent bilan;
  bilan.Pupil = pupil.trimmed();
  bilan.Date = Text(DateText(now, utcOffset));
  std::vector<ExerciseRecord> exercises;
  if (scope == kAllSittings) {
    int sittings = 0;
    for (const Sitting &sitting : history) {
      exercises.insert(exercises.end(), sitting.Exercises.begin(), sitting.Exercises.end());
      // A sitting without exercises adds nothing to the number shown: four sittings, one of them
      // empty, give «Toutes les séances (3)».
      sittings += sitting.Exercises.empty() ? 0 : 1;
    }
    bilan.Scope = QStringLiteral("Toutes les séances (%1)").arg(sittings);
  } else if (scope >= 0 && std::size_t(scope) < history.size()) {
    const Sitting &sitting = history[std::size_t(scope)];
    exercises = sitting.Exercises;
    bilan.Scope = SittingTitle(sitting, utcOffset);
  }
  bilan.Summary = SummaryLines(Summarize(exercises));
  bilan.Families = SlipFamilies(exercises);
  bilan.Progress = ProgressOf(history, utcOffset);
  // The default for `lines` is the largest std::size_t, so the minimum is then the number of
  // exercises and each gets its line.
  const std::size_t count = std::min(lines, exercises.size());
  bilan.Exercises.reserve(count);
  for (std::size_t k = 0; k < count; ++k)
    bilan.Exercises.push_back(MakeBilanLine(exercises[k], utcOffset));
  return bilan;
}

// Depends on nothing but the exercise and the offset, so a line made later is the same as one made
// by MakeBilan, provided the caller passes the same offset.
BilanLine MakeBilanLine(const ExerciseRecord &exercise, std::int64_t utcOffset) {
  BilanLine line;
  line.Date = Text(DateText(exercise.Started, utcOffset));
  line.Level = QString::number(exercise.Level);
  line.Product = QString::fromStdString(exercise.Product);
  QStringList tries;
  // The size of a row counts its validations, passed or not: rows of 1, 2 and 0 validations give
  // «1, 2, –».
  for (const std::vector<Validation> &row : exercise.Rows)
    tries << (row.empty() ? QStringLiteral("–") : QString::number(row.size()));
  line.Tries = tries.join(QStringLiteral(", "));
  line.Outcome = Text(OutcomeText(OutcomeOf(exercise)));
  line.Slips = SlipsText(exercise);
  return line;
}

namespace {

// The bilan as a flow of blocks down A4 pages.
class BilanPages {
public:
  BilanPages(QPainter &painter, QPagedPaintDevice &device, const BilanContent &bilan)
      : p_(painter), flow_(painter, device), bilan_(bilan) {}

  double mm(double millimetres) const { return flow_.mm(millimetres); }

  // Queues the blocks from top to bottom, and their order here is their order on paper. The
  // drawing functions set their own pen and font where they depend on them, since a block cannot
  // count on what the one before it left in the painter.
  void Paint() {
    Header();
    // The height must follow the spacing used in SummaryLines. Five lines reserve 5 × 5.5 + 2 =
    // 29.5 mm, and the last baseline falls at 4 + 4 × 5.5 = 26 mm.
    Heading(
        QStringLiteral("Résumé"), [this](const QRectF &rect) { SummaryLines(rect); },
        bilan_.Summary.size() * mm(5.5) + mm(2));
    Heading(
        QStringLiteral("Fautes par famille"),
        [this](const QRectF &rect) {
          p_.setFont(NoteFont(10));
          // The chart stops 20 mm short of the right margin.
          PaintSlipChart(p_, rect.adjusted(0, 0, -mm(20), 0), bilan_.Families);
        },
        mm(7 * 7));
    Heading(
        QStringLiteral("Réussis du premier coup, séance par séance"),
        [this](const QRectF &rect) {
          p_.setFont(NoteFont(9));
          PaintProgressChart(p_, rect, bilan_.Progress);
        },
        mm(42));
    for (qsizetype k = 0; k < bilan_.Series.size(); ++k) {
      const auto line = [this, k](const QRectF &rect) {
        p_.setPen(Qt::black);
        p_.setFont(NoteFont(11));
        p_.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, bilan_.Series[k]);
      };
      // The first line shares a block with the heading, while later lines are blocks of their own,
      // so a long list can break between two lines.
      if (k == 0)
        Heading(QStringLiteral("Séances"), line, mm(6));
      else
        Block(mm(6), line);
    }
    if (bilan_.Exercises.empty()) {
      Heading(
          QStringLiteral("Exercices"),
          [this](const QRectF &rect) {
            p_.setFont(NoteFont(11));
            p_.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("Aucun exercice dans ce bilan."));
          },
          mm(7));
    }
    for (std::size_t k = 0; k < bilan_.Exercises.size(); ++k) {
      const auto line = [this, k](const QRectF &rect) { ExerciseLine(rect, k); };
      if (k == 0)
        Heading(QStringLiteral("Exercices"), line, mm(11));
      else
        Block(mm(11), line);
    }
    flow_.Paint();
  }

private:
  using Painting = PageFlow::Painting;

  void Block(double height, Painting paint) { flow_.Block(height, std::move(paint)); }

  // A heading kept on the page of what follows it.
  void Heading(const QString &title, Painting body, double bodyHeight) {
    const double headingHeight = mm(10);
    // Title and body form one block with their heights added. The closure keeps copies of the
    // title, the body and the height, because Heading's parameters and locals are gone once it
    // returns.
    Block(headingHeight + bodyHeight, [this, title, body, headingHeight](const QRectF &rect) {
      p_.setPen(Qt::black);
      p_.setFont(Bold(NoteFont(13)));
      p_.drawText(QPointF(rect.left(), rect.top() + mm(7)), title);
      body(rect.adjusted(0, headingHeight, 0, 0));
    });
  }

  void Header() {
    Block(mm(30), [this](const QRectF &rect) {
      p_.setPen(Qt::black);
      p_.setFont(Bold(NoteFont(20)));
      p_.drawText(QPointF(rect.left(), rect.top() + mm(8)), QStringLiteral("Bilan"));
      p_.setFont(NoteFont(11));
      const QString date = QStringLiteral("Le ") + bilan_.Date;
      // The date is right-aligned by subtracting its width. The metrics are taken for the
      // painter's device, because widths measured at screen resolution would be wrong on a printer
      // or a PDF.
      p_.drawText(
          QPointF(rect.right() - QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(date),
                  rect.top() + mm(8)),
          date);
      p_.setFont(NoteFont(12));
      const QString name = QStringLiteral("Élève : ");
      const double baseline = rect.top() + mm(17);
      p_.drawText(QPointF(rect.left(), baseline), name + bilan_.Pupil);
      if (bilan_.Pupil.isEmpty()) {
        // A line to write the name on, as on the worksheet.
        const double start =
            rect.left() + QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(name);
        p_.setPen(QPen(Qt::gray, mm(0.2), Qt::DotLine));
        p_.drawLine(QPointF(start, baseline), QPointF(rect.left() + rect.width() / 2, baseline));
        // Without this the scope below would be written in the gray of the dotted line.
        p_.setPen(Qt::black);
      }
      p_.setFont(NoteFont(11));
      p_.drawText(QPointF(rect.left(), rect.top() + mm(23)), bilan_.Scope);
      p_.setPen(QPen(Qt::black, mm(0.3)));
      p_.drawLine(QPointF(rect.left(), rect.top() + mm(26)),
                  QPointF(rect.right(), rect.top() + mm(26)));
    });
  }

  void SummaryLines(const QRectF &rect) {
    p_.setPen(Qt::black);
    p_.setFont(NoteFont(11));
    for (qsizetype k = 0; k < bilan_.Summary.size(); ++k)
      p_.drawText(QPointF(rect.left(), rect.top() + mm(4 + 5.5 * double(k))), bilan_.Summary[k]);
  }

  // Draws two lines of text at fixed columns, with baselines at 4.5 and 9 mm, inside the 11 mm
  // that Paint reserves. The product comes after the outcome although it stands to its left, so
  // that the font changes once for it.
  void ExerciseLine(const QRectF &rect, std::size_t index) {
    const BilanLine &line = bilan_.Exercises[index];
    p_.setPen(Qt::black);
    p_.setFont(NoteFont(10));
    const double first = rect.top() + mm(4.5);
    p_.drawText(QPointF(rect.left(), first), QStringLiteral("%1)").arg(index + 1));
    p_.drawText(QPointF(rect.left() + mm(10), first), line.Date);
    p_.drawText(QPointF(rect.left() + mm(42), first), QStringLiteral("Niveau ") + line.Level);
    p_.drawText(QPointF(rect.left() + mm(120), first), line.Outcome);
    p_.setFont(ExpressionFont(11));
    p_.drawText(QPointF(rect.left() + mm(62), first), line.Product);
    p_.setFont(NoteFont(9));
    p_.setPen(Qt::darkGray);
    QString second = QStringLiteral("Essais par ligne : ") + line.Tries;
    if (!line.Slips.isEmpty())
      second += QStringLiteral(" · Fautes : ") + line.Slips;
    p_.drawText(QPointF(rect.left() + mm(10), rect.top() + mm(9)), second);
  }

  // The painter and the bilan are held by reference and must outlive this object.
  QPainter &p_;
  PageFlow flow_;
  const BilanContent &bilan_;
};

} // namespace

bool PaintBilan(QPagedPaintDevice &device, const BilanContent &bilan) {
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  painter.setRenderHint(QPainter::Antialiasing);
  // The temporary and its page flow are gone at the end of this statement, before the painter
  // ends.
  BilanPages(painter, device, bilan).Paint();
  return painter.end();
}

QString BilanTitle(const BilanContent &bilan) {
  return bilan.Pupil.isEmpty() ? QStringLiteral("Bilan") : QStringLiteral("Bilan — ") + bilan.Pupil;
}

// Call it before PaintBilan: the name and the page layout have to be set before a painter begins
// on the printer.
void SetUpBilanPrinter(QPrinter &printer, const BilanContent &bilan) {
  printer.setDocName(BilanTitle(bilan));
  printer.setCreator(QStringLiteral("Torvelle"));
  printer.setPageLayout(ReportLayout(QPageLayout::Portrait));
}

bool WriteBilanPdf(const QString &path, const BilanContent &bilan, QString *error) {
  // The writing function answers with an empty string for success and with the message to show for
  // a failure. The writer is local to it, so it is destroyed before SaveFile takes over again.
  return SaveFile(
      path, QStringLiteral("Il manque le nom du fichier."),
      QStringLiteral("Impossible d'enregistrer le bilan « %1 »."),
      [&](QSaveFile &file) {
        QPdfWriter writer(&file);
        writer.setTitle(BilanTitle(bilan));
        writer.setCreator(QStringLiteral("Torvelle"));
        writer.setPageLayout(ReportLayout(QPageLayout::Portrait));
        return PaintBilan(writer, bilan)
                   ? QString()
                   : QStringLiteral("Impossible de préparer le bilan « %1 ».").arg(path);
      },
      error);
}
