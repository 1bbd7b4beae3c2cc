/*
 * Turns a counted class summary into French text and shade numbers, then paints that content on
 * pages. MakeClassBilan does all the wording once; the painting code afterwards reads only the
 * resulting ClassBilanContent, never the summary. The number of columns decides between portrait
 * and landscape, and this layout has to be on the device before PaintClassBilan runs, because
 * ClassPages fixes its column widths when it is built. The PDF writer sets the layout itself,
 * while a printer gets it through SetUpClassBilanPrinter. Cells, values and shades share one
 * column order throughout, with the pupil's name and class ahead of the counted columns.
 */
#include "ClassBilanReport.h"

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
#include <cstdlib>
#include <functional>

#include "Fonts.h"
#include "ReportPages.h"
#include "SaveFile.h"

namespace {

// An example typed at length cut to its first characters (never inside
// one), so that it neither widens the view nor runs off the page.
QString Shortened(const QString &typed) {
  // Counted in UTF-16 units, the «…» included: a text of 61 units keeps 59 and ends up 60 long.
  constexpr qsizetype kLongest = 60;
  if (typed.size() <= kLongest)
    return typed;
  qsizetype end = kLongest - 1;
  // A cut after a high surrogate would leave half a character, so the whole pair goes.
  if (typed.at(end - 1).isHighSurrogate())
    --end;
  return typed.left(end) + QStringLiteral("…");
}

// A line whose words of more than 60 characters (a file's long name) keep
// their start and end around «…», for the same reason.
QString ShortWords(const QString &line) {
  // The shortest word cut has 61 units, more than 28 + 28, so start and end never overlap; the
  // result has at most 57 with the «…».
  constexpr qsizetype kLongest = 60, kKept = 28;
  // Empty parts are kept, so that joining again restores runs of spaces as they were.
  QStringList words = line.split(QLatin1Char(' '));
  for (QString &word : words) {
    if (word.size() <= kLongest)
      continue;
    qsizetype head = kKept, tail = word.size() - kKept;
    // Both cuts move outwards from a split pair: the start gives up its lone high half, the end
    // its lone low half.
    if (word.at(head - 1).isHighSurrogate())
      --head;
    if (word.at(tail).isLowSurrogate())
      ++tail;
    word = word.left(head) + QStringLiteral("…") + word.mid(tail);
  }
  return words.join(QLatin1Char(' '));
}

QString PupilOf(const PupilLine &line) {
  const QString name =
      line.Pupil.empty() ? QStringLiteral("(sans nom)") : QString::fromStdString(line.Pupil);
  return line.Class.empty()
             ? name
             : QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(line.Class));
}

// None gives an empty string. The switch has no default, so a compiler that warns about unhandled
// enum values can point here when Identity grows.
QString FormName(Identity form) {
  switch (form) {
  case Identity::SquareOfSum:
    return QStringLiteral("(a+b)²");
  case Identity::SquareOfDifference:
    return QStringLiteral("(a-b)²");
  case Identity::Conjugates:
    return QStringLiteral("(a+b)(a-b)");
  case Identity::None:
    break;
  }
  return {};
}

// Levels 1 and 3 with the first form give «niveaux 1, 3 : (a+b)²»; level 2 alone gives «niveau 2».
QString SeriesText(const SeriesRequest &series) {
  QStringList levels;
  for (int level : series.Levels)
    levels << QString::number(level);
  QString text = (levels.size() == 1 ? QStringLiteral("niveau ") : QStringLiteral("niveaux ")) +
                 levels.join(QStringLiteral(", "));
  // The forms are named only when level 3 is in the series; for other levels they are left out
  // even if the request carries some.
  if (std::find(series.Levels.begin(), series.Levels.end(), 3) != series.Levels.end()) {
    QStringList forms;
    for (Identity form : series.Forms)
      forms << FormName(form);
    if (!forms.isEmpty())
      text += QStringLiteral(" : ") + forms.join(QStringLiteral(", "));
  }
  return text;
}

// Cells holds two texts more than Values and Shades have entries: cell k goes with shade k - 2, an
// offset the painting relies on. The total line gets shade 0 everywhere, since it is not compared
// with the class mean.
ClassTableLine TableLine(const ClassSummary &summary, const PupilLine &line, bool total) {
  ClassTableLine table;
  table.Cells << (total ? QStringLiteral("Classe entière") : QString::fromStdString(line.Pupil))
              << (total ? QString() : QString::fromStdString(line.Class));
  for (int column = 0; column < kClassColumns; ++column) {
    const int value = ClassColumnValue(line, column);
    table.Values.push_back(value);
    table.Shades.push_back(total ? 0 : ClassShade(summary, line, column));
    table.Cells << QString::number(value);
  }
  return table;
}

} // namespace

QString PeriodName(ClassPeriod period) {
  switch (period) {
  case ClassPeriod::Today:
    return QStringLiteral("Aujourd'hui");
  case ClassPeriod::Week:
    return QStringLiteral("Cette semaine");
  case ClassPeriod::All:
    break;
  }
  return QStringLiteral("Tout");
}

// Index k stands for level k + 1: {true, false, true} gives «niveaux 1, 3».
QString LevelsName(const std::array<bool, 3> &levels) {
  QStringList chosen;
  for (int k = 0; k < 3; ++k) {
    if (levels[std::size_t(k)])
      chosen << QString::number(k + 1);
  }
  if (chosen.size() == 3)
    return QStringLiteral("tous les niveaux");
  return (chosen.size() == 1 ? QStringLiteral("niveau ") : QStringLiteral("niveaux ")) +
         chosen.join(QStringLiteral(", "));
}

// The group's pupils are positions in summary.Pupils, so the group must come from this same
// summary, in its present order. A position outside the list is skipped.
QString GroupText(const ClassSummary &summary, const SlipGroup &group) {
  QStringList pupils;
  for (int k : group.Pupils) {
    if (k >= 0 && std::size_t(k) < summary.Pupils.size())
      pupils << PupilOf(summary.Pupils[std::size_t(k)]);
  }
  // One arg() call with all three texts fills the markers in a single pass, so a «%2» inside a
  // pupil's name is not taken for a marker.
  return QStringLiteral("%1 : %2 — %3")
      .arg(Text(FamilyName(group.Family)), pupils.join(QStringLiteral(", ")),
           SeriesText(group.Series));
}

// Pupils, slips and groups keep the summary's order, so entry k of each list here matches entry k
// there.
ClassBilanContent MakeClassBilan(const ClassSummary &summary, ClassPeriod period,
                                 const std::array<bool, 3> &levels,
                                 const std::vector<std::string> &problems, std::int64_t now,
                                 std::int64_t utcOffset) {
  ClassBilanContent bilan;
  bilan.Date = Text(DateText(now, utcOffset));
  bilan.Scope = QStringLiteral("%1 · %2 · %3")
                    .arg(PeriodName(period), LevelsName(levels),
                         Plural(int(summary.Pupils.size()), QStringLiteral("élève"),
                                QStringLiteral("élèves")));
  bilan.Columns << QStringLiteral("Élève") << QStringLiteral("Classe");
  for (int column = 0; column < kClassColumns; ++column)
    bilan.Columns << Text(ClassColumnTitle(column));
  for (const PupilLine &line : summary.Pupils)
    bilan.Pupils.push_back(TableLine(summary, line, false));
  bilan.Total = TableLine(summary, summary.Total, true);

  for (std::size_t row = 0; row < 3; ++row) {
    // A row nobody reached gets its own sentence, and Percent is then not called with a total of
    // zero.
    const int reached = summary.RowReached[row], first = summary.RowFirstTry[row];
    bilan.RowShares << (reached == 0
                            ? QStringLiteral("%1 : pas encore atteinte").arg(RowName(int(row)))
                            : QStringLiteral("%1 : juste au premier essai %2 fois sur %3 "
                                             "(%4 %)")
                                  .arg(RowName(int(row)))
                                  .arg(first)
                                  .arg(reached)
                                  .arg(Percent(first, reached)));
  }

  for (const FrequentSlip &slip : summary.Slips) {
    QString line = Text(FamilyName(slip.Family));
    if (!slip.Text.empty())
      line += QStringLiteral(" — ") + Text(slip.Text);
    // «fois» is the same in singular and plural, hence the form given twice.
    line += QStringLiteral(" : %1 (%2)")
                .arg(Plural(slip.Pupils, QStringLiteral("élève"), QStringLiteral("élèves")),
                     Plural(slip.Count, QStringLiteral("fois"), QStringLiteral("fois")));
    if (!slip.Example.empty())
      line += QStringLiteral(", par exemple « %1 » (ligne %2)")
                  .arg(Shortened(QString::fromStdString(slip.Example)))
                  .arg(slip.ExampleRow);
    bilan.Slips << line;
  }
  for (const SlipGroup &group : summary.Groups)
    bilan.Groups << GroupText(summary, group);
  for (const std::string &problem : problems)
    bilan.Problems << ShortWords(QString::fromStdString(problem));
  return bilan;
}

// Fills lines greedily up to `width` characters. With width 10, «Juste au premier essai» becomes
// three lines: «Juste au» has 8, adding «premier» would make 16, and «premier essai» would make
// 13. A longer word is not split but gets a line to itself, and a «:» may take a line two
// characters past the width.
QString ShortLines(const QString &title, int width) {
  const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList lines;
  QString line;
  for (const QString &word : words) {
    // «:» stays with the word before it.
    if (!line.isEmpty() && line.size() + 1 + word.size() > width && word != QLatin1String(":")) {
      lines << line;
      line = word;
    } else {
      line = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    }
  }
  if (!line.isEmpty())
    lines << line;
  return lines.join(QLatin1Char('\n'));
}

// 1 where more is better, -1 where more is worse, 0 where it is neither. A column without a case
// here falls to -1, so a new one that counts something good or neutral needs its own case.
int ColumnSense(int column) {
  switch (ClassColumn(column)) {
  case ClassColumn::Solved:
  case ClassColumn::FirstTry:
    return 1;
  case ClassColumn::Sittings:
  case ClassColumn::Started:
  case ClassColumn::AfterTries:
    return 0;
  default:
    return -1; // with the correction, unfinished, the slips
  }
}

// The sign of `shade` tells above or below the mean, its size how far. Shade 0 gives an invalid
// colour, which callers must test for and leave unpainted.
QColor ShadeColor(int shade, int column) {
  if (shade == 0)
    return {};
  // Sizes beyond 2 count as 2: a shade of -3 gives min(2, 3) - 1 = 1, the darker tint.
  const int strength = std::min(2, std::abs(shade)) - 1; // 0 or 1
  // Above the mean on a column that counts what went well, or below it on
  // one that counts what went wrong: green; the other way: orange.
  const int sense = ColumnSense(column);
  // On a neutral column the sign is dropped: as far above as below gives the same blue.
  if (sense == 0)
    return strength == 0 ? QColor(0xdb, 0xe9, 0xf6) : QColor(0xb3, 0xd0, 0xec);
  // For -2 on a column of slips both comparisons are false, hence equal: fewer slips than the
  // mean, so the darker green.
  const bool better = (shade > 0) == (sense > 0);
  if (better)
    return strength == 0 ? QColor(0xdc, 0xf0, 0xd5) : QColor(0xaa, 0xdc, 0x9e);
  return strength == 0 ? QColor(0xfd, 0xe2, 0xc8) : QColor(0xf8, 0xb8, 0x86);
}

// Describes in words what ShadeColor does; a change of colours or of their meaning there has to be
// made here too.
QString ShadeLegend() {
  return QStringLiteral("Couleurs : l'écart à la moyenne de la classe (plus foncé : plus loin) — "
                        "vert : mieux que la moyenne, orange : moins bien, bleu : plus ou moins "
                        "que la moyenne.");
}

namespace {

// The table's first two columns and the narrowest of the others, in millimetres.
constexpr double kNameWidth = 42, kClassWidth = 20, kNarrowest = 11;

// In millimetres, for an A4 sheet: the width is 210 in portrait and 297 in landscape, less the
// margin on both sides.
double PrintableWidth(QPageLayout::Orientation orientation) {
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
  return (orientation == QPageLayout::Portrait ? a4.width() : a4.height()) - 2 * kReportMargin;
}

// The printer and the PDF both take their layout from here, so one bilan gets the same orientation
// in both.
QPageLayout ClassLayout(const ClassBilanContent &bilan) {
  return ReportLayout(ClassBilanLandscape(bilan) ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The bilan as a flow of blocks down the pages; a line of the table that
// starts a page brings the table's header with it.
class ClassPages {
public:
  // Name and class have fixed widths; the counted columns share what is left equally, so the table
  // spans the whole page width. The painter, device and bilan are held by reference and must
  // outlive this object.
  ClassPages(QPainter &painter, QPagedPaintDevice &device, const ClassBilanContent &bilan)
      : p_(painter), flow_(painter, device), device_(device), bilan_(bilan), width_(flow_.width()) {
    const int numbers = int(bilan_.Columns.size()) - 2;
    const double rest = width_ - mm(kNameWidth + kClassWidth);
    widths_ = {mm(kNameWidth), mm(kClassWidth)};
    for (int k = 0; k < numbers; ++k)
      widths_.push_back(numbers > 0 ? rest / numbers : 0);
  }

  double mm(double millimetres) const { return flow_.mm(millimetres); }

  void Paint() {
    Header();
    const auto tableHeader = [this](const QRectF &rect) { TableHeader(rect); };
    // The first header is an ordinary block, and the same painting is then registered for the
    // pages that follow. Keep the two heights equal.
    Block(mm(18), tableHeader);
    flow_.SetPageHeader(mm(18), tableHeader);
    for (std::size_t k = 0; k < bilan_.Pupils.size(); ++k)
      Block(
          mm(6), [this, k](const QRectF &rect) { TableLine(rect, bilan_.Pupils[k], false); }, true);
    Block(
        mm(7), [this](const QRectF &rect) { TableLine(rect, bilan_.Total, true); }, true);
    Lines(QString(), {ShadeLegend()}, 9);
    Lines(QStringLiteral("Réussis du premier coup, ligne par ligne"), bilan_.RowShares, 11);
    // Without lines, Lines adds nothing, not even its heading, so an empty list is replaced by a
    // sentence.
    Lines(QStringLiteral("Fautes les plus fréquentes"),
          bilan_.Slips.isEmpty() ? QStringList{QStringLiteral("Aucune faute.")} : bilan_.Slips, 10);
    Lines(QStringLiteral("Groupes"),
          bilan_.Groups.isEmpty() ? QStringList{QStringLiteral("Aucun groupe.")} : bilan_.Groups,
          10);
    // Here the section is left out altogether when no file was refused.
    if (!bilan_.Problems.isEmpty())
      Lines(QStringLiteral("Fichiers refusés"), bilan_.Problems, 10);
    flow_.Paint();
  }

private:
  using Painting = PageFlow::Painting;

  void Block(double height, Painting paint, bool tableLine = false) {
    flow_.Block(height, std::move(paint), tableLine);
  }

  // A heading (if any) and its lines, each wrapped to the page's width; the
  // heading stays on the page of the first line.
  void Lines(const QString &title, const QStringList &lines, int pointSize) {
    const QFont font = NoteFont(pointSize);
    // Measured for the output device, whose resolution differs from the screen's; screen metrics
    // would give wrong heights.
    const QFontMetricsF metrics(font, &device_);
    for (qsizetype k = 0; k < lines.size(); ++k) {
      const QString line = lines[k];
      // The rectangle's huge height leaves only the width to limit the text, so the result is the
      // full wrapped height. Font, width and wrapping must match those used for drawing below, or
      // lines would overlap or be cut.
      const double height =
          metrics.boundingRect(QRectF(0, 0, width_, 1e6), Qt::TextWordWrap, line).height() +
          mm(1.5);
      const bool heading = k == 0 && !title.isEmpty();
      // The heading's 10 mm belong to the first line's own block, and a single block is what holds
      // the two together.
      const double top = heading ? mm(10) : 0;
      // Title, line, font and offsets are captured by value, so the painting can still run after
      // Lines has returned.
      Block(top + height, [this, title, line, font, top, heading](const QRectF &rect) {
        if (heading) {
          p_.setPen(Qt::black);
          p_.setFont(Bold(NoteFont(13)));
          p_.drawText(QPointF(rect.left(), rect.top() + mm(7)), title);
        }
        p_.setPen(Qt::black);
        p_.setFont(font);
        p_.drawText(rect.adjusted(0, top, 0, 0), Qt::TextWordWrap | Qt::AlignLeft, line);
      });
    }
  }

  void Header() {
    Block(mm(26), [this](const QRectF &rect) {
      p_.setPen(Qt::black);
      p_.setFont(Bold(NoteFont(20)));
      p_.drawText(QPointF(rect.left(), rect.top() + mm(8)), QStringLiteral("Bilan de la classe"));
      p_.setFont(NoteFont(11));
      const QString date = QStringLiteral("Le ") + bilan_.Date;
      // Drawing at a point starts from the left, so the date's own width is taken off to make it
      // end at the right edge.
      p_.drawText(
          QPointF(rect.right() - QFontMetricsF(p_.font(), p_.device()).horizontalAdvance(date),
                  rect.top() + mm(8)),
          date);
      p_.drawText(QPointF(rect.left(), rect.top() + mm(16)), bilan_.Scope);
      p_.setPen(QPen(Qt::black, mm(0.3)));
      p_.drawLine(QPointF(rect.left(), rect.top() + mm(20)),
                  QPointF(rect.right(), rect.top() + mm(20)));
    });
  }

  void TableHeader(const QRectF &rect) {
    p_.setPen(Qt::black);
    p_.setFont(Bold(NoteFont(7)));
    double x = rect.left();
    for (qsizetype k = 0; k < bilan_.Columns.size() && std::size_t(k) < widths_.size(); ++k) {
      const QRectF cell(x + mm(0.5), rect.top(), widths_[std::size_t(k)] - mm(1), rect.height());
      const Qt::Alignment align = k < 2 ? Qt::AlignLeft : Qt::AlignHCenter;
      // Titles wrap to different numbers of lines; aligned to the bottom, they all end just above
      // the rule.
      p_.drawText(cell, align | Qt::AlignBottom | Qt::TextWordWrap, bilan_.Columns[k]);
      x += widths_[std::size_t(k)];
    }
    p_.setPen(QPen(Qt::black, mm(0.2)));
    p_.drawLine(QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom()));
  }

  void TableLine(const QRectF &rect, const ClassTableLine &line, bool total) {
    // The font is set before the loop because the eliding below measures with the painter's
    // current font.
    p_.setFont(total ? Bold(NoteFont(9)) : NoteFont(9));
    double x = rect.left();
    for (qsizetype k = 0; k < line.Cells.size() && std::size_t(k) < widths_.size(); ++k) {
      const QRectF cell(x, rect.top(), widths_[std::size_t(k)], rect.height());
      // Skips name and class: cell 2 takes shade 0 and is column 0 for ShadeColor.
      if (k >= 2 && std::size_t(k - 2) < line.Shades.size()) {
        const QColor shade = ShadeColor(line.Shades[std::size_t(k - 2)], int(k - 2));
        // The fill comes before the text, which it would otherwise cover.
        if (shade.isValid())
          p_.fillRect(cell, shade);
      }
      p_.setPen(Qt::black);
      const QRectF inner = cell.adjusted(mm(0.8), 0, -mm(0.8), 0);
      const QString text = QFontMetricsF(p_.font(), p_.device())
                               .elidedText(line.Cells[k], Qt::ElideRight, inner.width());
      p_.drawText(inner, (k < 2 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, text);
      x += widths_[std::size_t(k)];
    }
    p_.setPen(QPen(total ? Qt::black : Qt::lightGray, mm(total ? 0.3 : 0.1)));
    // A pupil's line has its thin rule below; the total has a thicker black one above, setting it
    // apart from the pupils.
    const double y = total ? rect.top() : rect.bottom();
    p_.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
  }

  QPainter &p_;
  PageFlow flow_;
  QPagedPaintDevice &device_;
  const ClassBilanContent &bilan_;
  // Initialised from flow_, so it must stay declared after it: members are built in order of
  // declaration, whatever the constructor's list says.
  double width_;
  std::vector<double> widths_;
};

} // namespace

// Landscape as soon as portrait would make the counted columns narrower than kNarrowest. If 121 mm
// were left for them, 11 columns would get exactly 11 mm and stay in portrait; 12 would get about
// 10.1 and turn the page. Without counted columns it stays portrait, and nothing is divided by
// zero.
bool ClassBilanLandscape(const ClassBilanContent &bilan) {
  const int numbers = int(bilan.Columns.size()) - 2;
  const double rest = PrintableWidth(QPageLayout::Portrait) - kNameWidth - kClassWidth;
  return numbers > 0 && rest / numbers < kNarrowest;
}

// The device must already have its page layout. False means that painting could not start on the
// device or could not be ended properly.
bool PaintClassBilan(QPagedPaintDevice &device, const ClassBilanContent &bilan) {
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  painter.setRenderHint(QPainter::Antialiasing);
  ClassPages(painter, device, bilan).Paint();
  return painter.end();
}

// To be called before PaintClassBilan, which does not touch the layout itself.
void SetUpClassBilanPrinter(QPrinter &printer, const ClassBilanContent &bilan) {
  printer.setDocName(QStringLiteral("Bilan de la classe"));
  printer.setCreator(QStringLiteral("Torvelle"));
  printer.setPageLayout(ClassLayout(bilan));
}

bool WriteClassBilanPdf(const QString &path, const ClassBilanContent &bilan, QString *error) {
  return SaveFile(
      path, QStringLiteral("Il manque le nom du fichier."),
      QStringLiteral("Impossible d'enregistrer le bilan « %1 »."),
      [&](QSaveFile &file) {
        // The writer lives only inside this callback, so it is finished with the file before
        // control returns to SaveFile.
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Bilan de la classe"));
        writer.setCreator(QStringLiteral("Torvelle"));
        writer.setPageLayout(ClassLayout(bilan));
        // An empty string reports success, any other text is the failure. This message fills in
        // the path itself, while the one passed above is handed over with its «%1» open.
        return PaintClassBilan(writer, bilan)
                   ? QString()
                   : QStringLiteral("Impossible de préparer le bilan « %1 ».").arg(path);
      },
      error);
}

// The bytes are passed on as they are: encoding, separators and line ends are settled by whoever
// built them.
bool WriteClassCsv(const QString &path, const std::string &bytes, QString *error) {
  return SaveBytes(path, bytes, QStringLiteral("Il manque le nom du fichier."),
                   QStringLiteral("Impossible d'enregistrer le fichier « %1 »."), error);
}
