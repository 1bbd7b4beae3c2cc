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
#include "SaveFile.h"

namespace {

QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

int Percent(int part, int whole) {
  return whole > 0 ? qRound(100.0 * part / whole) : 0;
}

QString Plural(int n, const QString &one, const QString &many) {
  return QStringLiteral("%1 %2").arg(n).arg(n <= 1 ? one : many);
}

const QString kRowNames[3] = {QStringLiteral("Ligne 1 (développement)"),
                              QStringLiteral("Ligne 2 (regroupement)"),
                              QStringLiteral("Ligne 3 (expression réduite)")};

} // namespace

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
    const int first = summary.RowFirstTry[row];
    lines << QStringLiteral("%1 : juste au premier essai %2 fois sur %3 (%4 %)")
                 .arg(kRowNames[row])
                 .arg(first)
                 .arg(reached)
                 .arg(Percent(first, reached));
  }
  return lines;
}

QString SlipsText(const ExerciseRecord &exercise) {
  std::array<int, kSlipFamilies> counts{};
  for (const std::vector<Validation> &row : exercise.Rows) {
    for (const Validation &validation : row) {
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
  const std::size_t count = std::min(lines, exercises.size());
  bilan.Exercises.reserve(count);
  for (std::size_t k = 0; k < count; ++k)
    bilan.Exercises.push_back(MakeBilanLine(exercises[k], utcOffset));
  return bilan;
}

BilanLine MakeBilanLine(const ExerciseRecord &exercise, std::int64_t utcOffset) {
  BilanLine line;
  line.Date = Text(DateText(exercise.Started, utcOffset));
  line.Level = QString::number(exercise.Level);
  line.Product = QString::fromStdString(exercise.Product);
  QStringList tries;
  for (const std::vector<Validation> &row : exercise.Rows)
    tries << (row.empty() ? QStringLiteral("–") : QString::number(row.size()));
  line.Tries = tries.join(QStringLiteral(", "));
  line.Outcome = Text(OutcomeText(OutcomeOf(exercise)));
  line.Slips = SlipsText(exercise);
  return line;
}

namespace {

// The page's sizes, in millimetres, those of the worksheet.
constexpr double kMargin = 15;
constexpr double kMarginTopBottom = 12;
constexpr double kFooter = 7;

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// The bilan as a flow of blocks down A4 pages: each block has its height and
// paints itself in a rectangle; a block that does not fit starts a page.
class BilanPages {
public:
  BilanPages(QPainter &painter, QPagedPaintDevice &device, const BilanContent &bilan)
      : p_(painter), device_(device), bilan_(bilan), unitsPerMm_(device.logicalDpiY() / 25.4),
        width_(device.width()), height_(device.height()) {}

  double mm(double millimetres) const { return millimetres * unitsPerMm_; }

  void Paint() {
    Header();
    Heading(
        QStringLiteral("Résumé"), [this](const QRectF &rect) { SummaryLines(rect); },
        bilan_.Summary.size() * mm(5.5) + mm(2));
    Heading(
        QStringLiteral("Fautes par famille"),
        [this](const QRectF &rect) {
          p_.setFont(NoteFont(10));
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
    Layout();
  }

private:
  using Painting = std::function<void(const QRectF &)>;
  struct Item {
    double height;
    Painting paint;
  };

  void Block(double height, Painting paint) { items_.push_back({height, std::move(paint)}); }

  // A heading kept on the page of what follows it.
  void Heading(const QString &title, Painting body, double bodyHeight) {
    const double headingHeight = mm(10);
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

  void Footer(int page, int pages) {
    p_.setPen(Qt::darkGray);
    p_.setFont(NoteFont(8));
    const QString text = QStringLiteral("Page %1 / %2").arg(page + 1).arg(pages);
    const double x = width_ - QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(text);
    p_.drawText(QPointF(x, height_ - mm(1)), text);
  }

  void Layout() {
    // First the pages, so that each footer knows their number.
    const double bottom = height_ - mm(kFooter);
    std::vector<std::pair<int, double>> places;
    int page = 0;
    double y = 0;
    for (const Item &item : items_) {
      if (y + item.height > bottom && y > 0) {
        ++page;
        y = 0;
      }
      places.push_back({page, y});
      y += item.height;
    }
    const int pages = page + 1;
    page = 0;
    for (std::size_t k = 0; k < items_.size(); ++k) {
      while (page < places[k].first) {
        Footer(page, pages);
        device_.newPage();
        ++page;
      }
      items_[k].paint(QRectF(0, places[k].second, width_, items_[k].height));
    }
    Footer(page, pages);
  }

  QPainter &p_;
  QPagedPaintDevice &device_;
  const BilanContent &bilan_;
  double unitsPerMm_;
  double width_, height_;
  std::vector<Item> items_;
};

QPageLayout BilanLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(kMargin, kMarginTopBottom, kMargin, kMarginTopBottom),
                     QPageLayout::Millimeter);
}

} // namespace

bool PaintBilan(QPagedPaintDevice &device, const BilanContent &bilan) {
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  painter.setRenderHint(QPainter::Antialiasing);
  BilanPages(painter, device, bilan).Paint();
  return painter.end();
}

QString BilanTitle(const BilanContent &bilan) {
  return bilan.Pupil.isEmpty() ? QStringLiteral("Bilan") : QStringLiteral("Bilan — ") + bilan.Pupil;
}

void SetUpBilanPrinter(QPrinter &printer, const BilanContent &bilan) {
  printer.setDocName(BilanTitle(bilan));
  printer.setCreator(QStringLiteral("Torvelle"));
  printer.setPageLayout(BilanLayout());
}

bool WriteBilanPdf(const QString &path, const BilanContent &bilan, QString *error) {
  return SaveFile(
      path, QStringLiteral("Il manque le nom du fichier."),
      QStringLiteral("Impossible d'enregistrer le bilan « %1 »."),
      [&](QSaveFile &file) {
        QPdfWriter writer(&file);
        writer.setTitle(BilanTitle(bilan));
        writer.setCreator(QStringLiteral("Torvelle"));
        writer.setPageLayout(BilanLayout());
        return PaintBilan(writer, bilan)
                   ? QString()
                   : QStringLiteral("Impossible de préparer le bilan « %1 ».").arg(path);
      },
      error);
}
